# Runs PROGRAM (with the arguments in ARGS, a ;-list) and passes only when what it wrote to its
# error output says REPORT (a sanitizer's report) with FRAME (a function of ours) in it: a canary
# that proves the sanitizer and the project's suppressions let a fault of ours through.
execute_process(COMMAND "${PROGRAM}" ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${errors}")
if(status EQUAL 0)
    message(FATAL_ERROR "FAIL: ${PROGRAM} ended well: the fault it makes went unreported")
endif()
string(FIND "${errors}" "${REPORT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "FAIL: no \"${REPORT}\" in what ${PROGRAM} wrote (exit status ${status})")
endif()
string(FIND "${errors}" "${FRAME}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "FAIL: the report does not name ${FRAME}")
endif()
message("PASS: reported, naming ${FRAME}")
