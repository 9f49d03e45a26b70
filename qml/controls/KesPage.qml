import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Theme 1.0

T.Page {
    id: control

    // Read from the items themselves: the page's implicitHeader/Footer properties do not announce a
    // change when a header of non-zero size is assigned.
    readonly property real headerImplicitWidth: header ? header.implicitWidth : 0
    readonly property real headerImplicitHeight: header ? header.implicitHeight : 0
    readonly property real footerImplicitWidth: footer ? footer.implicitWidth : 0
    readonly property real footerImplicitHeight: footer ? footer.implicitHeight : 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            headerImplicitWidth,
                            footerImplicitWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (headerImplicitHeight > 0 ? headerImplicitHeight + spacing : 0)
                             + (footerImplicitHeight > 0 ? footerImplicitHeight + spacing : 0))

    // No background: the window's colour shows through.
    background: null
}
