// A third device family, declared here and nowhere else: a desk speaker that speaks the headset's
// report protocol. Only the build that proves a family is one row (tests/family) names this file,
// through the setting PELLORA_EXTRA_FAMILY; io/KnownDevices.h takes these lines into its tables.
#pragma once

#define PELLORA_EXTRA_KINDS SpeakerDfu = 6, Speaker = 7,

#define PELLORA_EXTRA_FAMILY_IDS Speaker = 3,

#define PELLORA_EXTRA_INTERFACES                                                                   \
    {DeviceKind::SpeakerDfu, IoDeviceId(kDeviceVendorId, 0x0A95, 0xFF00, 1), 0, 0,                 \
     FamilyId::Speaker},                                                                           \
        {DeviceKind::Speaker, IoDeviceId(kDeviceVendorId, 0x0A94, 0xFFC0, 1), 63, 64,              \
         FamilyId::Speaker},

#define PELLORA_EXTRA_FAMILIES                                                                     \
    {FamilyId::Speaker,                                                                            \
     DeviceKind::Speaker,                                                                          \
     DeviceKind::SpeakerDfu,                                                                       \
     DeviceKind::Speaker,                                                                          \
     ReportDialect::Headset,                                                                       \
     "speaker",                                                                                    \
     "headset",                                                                                    \
     "Tessolin_Speaker_T1.41.0.dfu",                                                               \
     65536,                                                                                        \
     false,                                                                                        \
     true,                                                                                         \
     0},
