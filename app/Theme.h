/*
 * Holds the look of the interface as plain values that QML bindings read. A value is set once in
 * the constructor's initialiser list, kept in a private field and handed out by a const getter,
 * which the property of the same name reads. There are no setters and no change signals, and
 * CONSTANT tells QML so: a binding to one of these properties is never told to evaluate again. A
 * new value therefore needs a field, an initialiser, a getter and a property, with the field
 * placed after the fields it is derived from.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The colours, font sizes, font families and spacings of the interface, fixed at construction.
// QML reaches it as the singleton Theme of the module Kestrova.Theme 1.0.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor colorBlack READ colorBlack CONSTANT FINAL)
    Q_PROPERTY(QColor colorWhite READ colorWhite CONSTANT FINAL)
    Q_PROPERTY(QColor colorGray READ colorGray CONSTANT FINAL)
    Q_PROPERTY(QColor colorPurple READ colorPurple CONSTANT FINAL)
    Q_PROPERTY(QColor fontColorEnabled READ fontColorEnabled CONSTANT FINAL)
    Q_PROPERTY(QColor fontColorDisabled READ fontColorDisabled CONSTANT FINAL)
    Q_PROPERTY(QColor fontColorPressed READ fontColorPressed CONSTANT FINAL)
    Q_PROPERTY(QColor fontColorHovered READ fontColorHovered CONSTANT FINAL)
    Q_PROPERTY(int fontSizeXSmall READ fontSizeXSmall CONSTANT FINAL)
    Q_PROPERTY(int fontSizeSmall READ fontSizeSmall CONSTANT FINAL)
    Q_PROPERTY(int fontSizeRegular READ fontSizeRegular CONSTANT FINAL)
    Q_PROPERTY(int fontSizeLarge READ fontSizeLarge CONSTANT FINAL)
    Q_PROPERTY(int fontSizeXLarge READ fontSizeXLarge CONSTANT FINAL)
    Q_PROPERTY(int fontSizeTitle READ fontSizeTitle CONSTANT FINAL)
    Q_PROPERTY(QString fontFamilyRegular READ fontFamilyRegular CONSTANT FINAL)
    Q_PROPERTY(QString fontFamilyTitle READ fontFamilyTitle CONSTANT FINAL)
    Q_PROPERTY(QColor borderColorEnabled READ borderColorEnabled CONSTANT FINAL)
    Q_PROPERTY(QColor borderColorDisabled READ borderColorDisabled CONSTANT FINAL)
    Q_PROPERTY(QColor borderColorPressed READ borderColorPressed CONSTANT FINAL)
    Q_PROPERTY(QColor borderColorHovered READ borderColorHovered CONSTANT FINAL)
    Q_PROPERTY(int borderWidth READ borderWidth CONSTANT FINAL)
    Q_PROPERTY(int borderRadius READ borderRadius CONSTANT FINAL)
    Q_PROPERTY(QColor backgroundColorEnabled READ backgroundColorEnabled CONSTANT FINAL)
    Q_PROPERTY(QColor backgroundColorDisabled READ backgroundColorDisabled CONSTANT FINAL)
    Q_PROPERTY(QColor backgroundColorPressed READ backgroundColorPressed CONSTANT FINAL)
    Q_PROPERTY(QColor backgroundColorHovered READ backgroundColorHovered CONSTANT FINAL)
    Q_PROPERTY(int controlPadding READ controlPadding CONSTANT FINAL)
    Q_PROPERTY(int controlTopPadding READ controlTopPadding CONSTANT FINAL)
    Q_PROPERTY(int controlBottomPadding READ controlBottomPadding CONSTANT FINAL)
    Q_PROPERTY(int controlLeftPadding READ controlLeftPadding CONSTANT FINAL)
    Q_PROPERTY(int controlRightPadding READ controlRightPadding CONSTANT FINAL)
    Q_PROPERTY(int controlHeight READ controlHeight CONSTANT FINAL)
    Q_PROPERTY(int layoutSpacing READ layoutSpacing CONSTANT FINAL)
    Q_PROPERTY(int layoutMargins READ layoutMargins CONSTANT FINAL)

public:
    // The singleton callback in registerTypes() calls this without a parent, and the QML engine
    // then owns the object.
    explicit Theme(QObject* parent = nullptr);

    // The getters return by value, so changing a returned colour leaves the theme as it was.
    QColor colorBlack() const { return m_colorBlack; }
    QColor colorWhite() const { return m_colorWhite; }
    QColor colorGray() const { return m_colorGray; }
    QColor colorPurple() const { return m_colorPurple; }
    QColor fontColorEnabled() const { return m_fontColorEnabled; }
    QColor fontColorDisabled() const { return m_fontColorDisabled; }
    QColor fontColorPressed() const { return m_fontColorPressed; }
    QColor fontColorHovered() const { return m_fontColorHovered; }
    int fontSizeXSmall() const { return m_fontSizeXSmall; }
    int fontSizeSmall() const { return m_fontSizeSmall; }
    int fontSizeRegular() const { return m_fontSizeRegular; }
    int fontSizeLarge() const { return m_fontSizeLarge; }
    int fontSizeXLarge() const { return m_fontSizeXLarge; }
    int fontSizeTitle() const { return m_fontSizeTitle; }
    QString fontFamilyRegular() const { return m_fontFamilyRegular; }
    QString fontFamilyTitle() const { return m_fontFamilyTitle; }
    QColor borderColorEnabled() const { return m_borderColorEnabled; }
    QColor borderColorDisabled() const { return m_borderColorDisabled; }
    QColor borderColorPressed() const { return m_borderColorPressed; }
    QColor borderColorHovered() const { return m_borderColorHovered; }
    int borderWidth() const { return m_borderWidth; }
    int borderRadius() const { return m_borderRadius; }
    QColor backgroundColorEnabled() const { return m_backgroundColorEnabled; }
    QColor backgroundColorDisabled() const { return m_backgroundColorDisabled; }
    QColor backgroundColorPressed() const { return m_backgroundColorPressed; }
    QColor backgroundColorHovered() const { return m_backgroundColorHovered; }
    int controlPadding() const { return m_controlPadding; }
    int controlTopPadding() const { return m_controlTopPadding; }
    int controlBottomPadding() const { return m_controlBottomPadding; }
    int controlLeftPadding() const { return m_controlLeftPadding; }
    int controlRightPadding() const { return m_controlRightPadding; }
    int controlHeight() const { return m_controlHeight; }
    int layoutSpacing() const { return m_layoutSpacing; }
    int layoutMargins() const { return m_layoutMargins; }

private:
    // Fields are initialised in the order they are declared here, and the constructor derives
    // later colours from these base ones, so they must stay first. With m_colorWhite below
    // m_fontColorEnabled, the latter would copy a colour not yet constructed.
    QColor m_colorBlack;
    QColor m_colorWhite;
    QColor m_colorGray;
    QColor m_colorPurple;
    QColor m_fontColorEnabled;
    // The grey lightened by 150 percent: 128 * 1.5 = 192 in each channel.
    QColor m_fontColorDisabled;
    // Pressed and hovered turn the enabled look round: purple text on a white background instead
    // of white text on purple.
    QColor m_fontColorPressed;
    QColor m_fontColorHovered;
    int m_fontSizeXSmall;
    int m_fontSizeSmall;
    int m_fontSizeRegular;
    int m_fontSizeLarge;
    int m_fontSizeXLarge;
    int m_fontSizeTitle;
    // The two families differ in name: the light cut is a family of its own, "BrownPro Light",
    // while titles use "BrownPro".
    QString m_fontFamilyRegular;
    QString m_fontFamilyTitle;
    QColor m_borderColorEnabled;
    // The purple lightened by 125 percent. Its brightest channel would pass the limit (249 * 1.25
    // is about 311, above 255), so QColor caps the brightness and takes the excess out of the
    // saturation, which gives a paler purple.
    QColor m_borderColorDisabled;
    QColor m_borderColorPressed;
    QColor m_borderColorHovered;
    int m_borderWidth;
    int m_borderRadius;
    // A purple of its own, (142, 65, 255), not m_colorPurple: changing the base purple leaves the
    // enabled background alone.
    QColor m_backgroundColorEnabled;
    // The same derivation as m_borderColorDisabled, so the border of a disabled control merges
    // with its background.
    QColor m_backgroundColorDisabled;
    QColor m_backgroundColorPressed;
    QColor m_backgroundColorHovered;
    // Set apart from the four side paddings: this one is 4, each side is 6, and none is computed
    // from another.
    int m_controlPadding;
    int m_controlTopPadding;
    int m_controlBottomPadding;
    int m_controlLeftPadding;
    int m_controlRightPadding;
    // A control of this height that applies both vertical paddings keeps 44 - 6 - 6 = 32 for its
    // content.
    int m_controlHeight;
    int m_layoutSpacing;
    int m_layoutMargins;
};
