# The QML test files, one CTest each; the Linux build (CMakeLists.txt here) and the Windows one
# (tests/windows) run the same list.
set(PELLORA_QML_TESTS
    tst_kesbutton
    tst_kesprogressbar
    tst_kesbusyindicator
    tst_keslabel
    tst_kespage
    tst_kesstackview
    tst_keyboard
    tst_languages
    tst_legibility
    tst_accessiblenames
    tst_welcomepage
    tst_receiverpage
    tst_headsetpage
    tst_multidevicepage
    tst_progresspage
    tst_resultpages
    tst_installfilepage
    tst_repairpages)
