# Fails when CATALOGUE lacks a translation (or has only a fuzzy one) of a message that the
# sources hold today: the messages are taken anew with XGETTEXT into TEMPLATE, and msgcmp
# compares.
execute_process(COMMAND ${XGETTEXT} --output=${TEMPLATE} ${SOURCES} RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
    message(FATAL_ERROR "xgettext failed")
endif()
execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${TEMPLATE} RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
    message(FATAL_ERROR "${CATALOGUE} lacks translations: run make update-po and translate")
endif()
