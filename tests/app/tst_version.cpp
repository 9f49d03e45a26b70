/*
 * Checks how a version is packed into one number, written as text, ordered and read back from
 * text. Qt Test calls a slot once for each row of its `_data` partner, and the slot fetches the
 * columns by name, so a name or type changed in one must change in the other. The number holds
 * major, minor and patch in a byte each, from high to low, and the build stands beside it. A
 * number of zero means no version, whatever the build.
 */
#include "base/Version.h"

#include <QtTest>

#include <type_traits>

// The rows of greaterThan_data() carry whole Version values, and Qt Test needs a metatype for a
// column's type. Without this line addColumn<Version>() does not compile.
Q_DECLARE_METATYPE(Version)

class TestVersion : public QObject {
    Q_OBJECT

private slots:
    void packing_data();
    void packing();
    void formatting_data();
    void formatting();
    void greaterThan_data();
    void greaterThan();
    void fromText_data();
    void fromText();
    void valueType();
};

void TestVersion::packing_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<quint32>("number");

    QTest::newRow("1.0.0") << 1 << 0 << 0 << quint32(65536);
    // 1 * 65536 + 41 * 256 + 0 = 76032.
    QTest::newRow("1.41.0") << 1 << 41 << 0 << quint32(76032);
    QTest::newRow("patch in low bits") << 0 << 0 << 7 << quint32(7);
    // 300 is 0x12C; its low byte 0x2C is 44, which lands in the major's place.
    QTest::newRow("300 keeps 44") << 300 << 0 << 0 << quint32(44u << 16);
    QTest::newRow("minor 256 is 0") << 1 << 256 << 1 << quint32(65537);
}

void TestVersion::packing()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(quint32, number);
    // The columns are int so that a row can name a value over 255. The cut to one byte happens
    // here, before makeNumber() sees the value.
    const auto low8 = [](int v) { return static_cast<quint8>(v & 0xFF); };
    QCOMPARE(Version::makeNumber(low8(major), low8(minor), low8(patch)), number);
    // Three bytes fill the low 24 bits, so the top byte of a packed number stays zero.
    QCOMPARE(Version(number, 0).number() >> 24, 0u);
}

void TestVersion::formatting_data()
{
    QTest::addColumn<quint32>("number");
    QTest::addColumn<quint32>("build");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");

    const quint32 v1_41 = Version::makeNumber(1, 41, 0);
    QTest::newRow("application") << Version::makeNumber(1, 0, 0) << 135u << "M.m.p.b" << 10
                                 << "1.0.0.135";
    QTest::newRow("major.minor") << v1_41 << 0u << "M.m" << 10 << "1.41";
    QTest::newRow("all four, build 0") << v1_41 << 0u << "M.m.p.b" << 10 << "1.41.0.0";
    QTest::newRow("invalid, long") << 0u << 0u << "M.m.p.b" << 10 << "";
    // An invalid version gives empty text under any pattern here, not "0.0", and a build does not
    // make it printable.
    QTest::newRow("invalid with build") << 0u << 135u << "M.m" << 10 << "";
    QTest::newRow("letter twice") << Version::makeNumber(1, 2, 3) << 0u << "M-M" << 10 << "1-1";
    QTest::newRow("other characters")
        << Version::makeNumber(1, 2, 3) << 4u << "v(M.m)/p:b!" << 10 << "v(1.2)/3:4!";
    QTest::newRow("case sensitive") << Version::makeNumber(1, 2, 3) << 4u << "P.B" << 10 << "P.B";
    // The base applies to each field on its own: 41 is 0x29 and 255 is 0xff, in lower case and
    // without padding.
    QTest::newRow("base 16") << Version::makeNumber(1, 41, 0) << 255u << "M.m.b" << 16 << "1.29.ff";
    QTest::newRow("patch only valid") << 1u << 0u << "M.m.p" << 10 << "0.0.1";
}

void TestVersion::formatting()
{
    QFETCH(quint32, number);
    QFETCH(quint32, build);
    QFETCH(QString, pattern);
    QFETCH(int, base);
    QFETCH(QString, text);
    QCOMPARE(Version(number, build).toString(pattern, static_cast<quint8>(base)), text);
}

void TestVersion::greaterThan_data()
{
    QTest::addColumn<Version>("lhs");
    QTest::addColumn<Version>("rhs");
    QTest::addColumn<bool>("greater");

    const auto v = [](int major, int minor, int patch, quint32 build) {
        return Version(Version::makeNumber(quint8(major), quint8(minor), quint8(patch)), build);
    };
    // 1.41.0 packs to 76032 and 1.40.9 to 75785, so the build of 1000 on the right has no say.
    QTest::newRow("number decides first") << v(1, 41, 0, 0) << v(1, 40, 9, 1000) << true;
    QTest::newRow("lower number") << v(1, 40, 9, 1000) << v(1, 41, 0, 0) << false;
    QTest::newRow("build breaks a tie") << v(1, 41, 0, 5) << v(1, 41, 0, 4) << true;
    QTest::newRow("lower build") << v(1, 41, 0, 4) << v(1, 41, 0, 5) << false;
    QTest::newRow("equal") << v(1, 41, 0, 4) << v(1, 41, 0, 4) << false;
    QTest::newRow("valid > invalid") << v(0, 0, 1, 0) << Version() << true;
    QTest::newRow("invalid > valid") << Version() << v(0, 0, 1, 0) << false;
    QTest::newRow("invalid > invalid") << Version() << Version() << false;
    // The closest case across a major: 2.0.0 packs to 131072 and 1.255.255 to 131071.
    QTest::newRow("major beats minor") << v(2, 0, 0, 0) << v(1, 255, 255, 0) << true;
}

void TestVersion::greaterThan()
{
    QFETCH(Version, lhs);
    QFETCH(Version, rhs);
    QFETCH(bool, greater);
    QCOMPARE(lhs > rhs, greater);
}

// The pages' version texts: only what toString writes with "M.m" names a version.
void TestVersion::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    QTest::newRow("1.41") << "1.41" << true << 1 << 41;
    QTest::newRow("2.0") << "2.0" << true << 2 << 0;
    QTest::newRow("255.255") << "255.255" << true << 255 << 255;
    // Zeros in front are read as decimal, not octal, up to three digits a field; "0001.1" below is
    // refused for its length although its value would fit.
    QTest::newRow("leading zeros") << "007.010" << true << 7 << 10;
    QTest::newRow("0.0 is no version") << "0.0" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
    QTest::newRow("one field") << "141" << false << 0 << 0;
    QTest::newRow("three fields") << "1.41.0" << false << 0 << 0;
    QTest::newRow("not a number") << "a.b" << false << 0 << 0;
    QTest::newRow("empty minor") << "1." << false << 0 << 0;
    QTest::newRow("empty major") << ".5" << false << 0 << 0;
    QTest::newRow("blanks") << " 1.2 " << false << 0 << 0;
    QTest::newRow("sign") << "+3.4" << false << 0 << 0;
    QTest::newRow("negative") << "-1.5" << false << 0 << 0;
    QTest::newRow("hexadecimal") << "0x10.1" << false << 0 << 0;
    QTest::newRow("exponent") << "1e2.3" << false << 0 << 0;
    // Text over the range is refused as a whole; it is not cut to its low byte as in the packing
    // rows, where 300 becomes 44.
    QTest::newRow("minor over 255") << "1.300" << false << 0 << 0;
    QTest::newRow("major over 255") << "256.0" << false << 0 << 0;
    QTest::newRow("four digits") << "0001.1" << false << 0 << 0;
}

void TestVersion::fromText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, major);
    QFETCH(int, minor);
    const Version version = Version::fromText(text);
    QCOMPARE(version.isValid(), valid);
    QCOMPARE(int(version.major()), major);
    QCOMPARE(int(version.minor()), minor);
    // The text has no place for a patch or a build, so both are zero for accepted text, and
    // refused text leaves every field zero.
    QCOMPARE(int(version.patch()), 0);
    QCOMPARE(version.build(), 0u);
    if (valid) {
        // The numbers are compared, not the texts: "007.010" is written back as "7.10", which must
        // still name the same version.
        QCOMPARE(Version::fromText(version.toString(QStringLiteral("M.m"), 10)).number(),
                 version.number());
    }
}

void TestVersion::valueType()
{
    // Checked when the test is compiled: a Version stays two 32-bit values in size and can be
    // copied as plain bytes.
    static_assert(sizeof(Version) == 8);
    static_assert(std::is_trivially_copyable_v<Version>);
    QVERIFY(!Version().isValid());
    QVERIFY(!Version(0, 135).isValid());
    QVERIFY(Version(1, 0).isValid());
    QCOMPARE(applicationVersion.toString(QStringLiteral("M.m.p.b"), 10),
             QStringLiteral("1.0.0.135"));
}

QTEST_APPLESS_MAIN(TestVersion)
#include "tst_version.moc"
