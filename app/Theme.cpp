#include "app/Theme.h"

namespace {

// QColor::lighter works in 16-bit HSV; the theme's colours are 8-bit RGB, so the result is rounded
// to the RGB value it shows as. Otherwise a derived colour would not compare equal to its RGB form.
QColor lighter(const QColor& base, int factor)
{
    return QColor(base.lighter(factor).rgb());
}

} // namespace

Theme::Theme(QObject* parent)
    : QObject(parent)
    , m_colorBlack(QColor(0, 0, 0))
    , m_colorWhite(QColor(255, 255, 255))
    , m_colorGray(QColor(128, 128, 128))
    , m_colorPurple(QColor(128, 79, 249))
    , m_fontColorEnabled(m_colorWhite)
    , m_fontColorDisabled(lighter(m_colorGray, 150))
    , m_fontColorPressed(m_colorPurple)
    , m_fontColorHovered(m_colorPurple)
    , m_fontSizeXSmall(11)
    , m_fontSizeSmall(12)
    , m_fontSizeRegular(14)
    , m_fontSizeLarge(16)
    , m_fontSizeXLarge(18)
    , m_fontSizeTitle(28)
    , m_fontFamilyRegular(QStringLiteral("BrownPro Light"))
    , m_fontFamilyTitle(QStringLiteral("BrownPro"))
    , m_borderColorEnabled(m_colorWhite)
    , m_borderColorDisabled(lighter(m_colorPurple, 125))
    , m_borderColorPressed(m_colorWhite)
    , m_borderColorHovered(m_colorWhite)
    , m_borderWidth(2)
    , m_borderRadius(4)
    , m_backgroundColorEnabled(QColor(142, 65, 255))
    , m_backgroundColorDisabled(lighter(m_colorPurple, 125))
    , m_backgroundColorPressed(m_colorWhite)
    , m_backgroundColorHovered(m_colorWhite)
    , m_controlPadding(4)
    , m_controlTopPadding(6)
    , m_controlBottomPadding(6)
    , m_controlLeftPadding(6)
    , m_controlRightPadding(6)
    , m_controlHeight(44)
    , m_layoutSpacing(8)
    , m_layoutMargins(8)
{
}
