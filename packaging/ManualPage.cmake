# Copies the manual page SOURCE to OUTPUT with FOOTER as the source of its .TH line (its
# fourth field, which man shows at the foot of every page).
file(READ ${SOURCE} Page)
string(REGEX REPLACE "(\n\\.TH [^ ]+ [^ ]+ \"[^\"]*\") \"[^\"]*\"" "\\1 \"${FOOTER}\"" Page "${Page}")
if(NOT Page MATCHES "\n\\.TH [^\n]* \"${FOOTER}\"")
    message(FATAL_ERROR "${SOURCE}: no .TH line to take the footer \"${FOOTER}\"")
endif()
file(WRITE ${OUTPUT} "${Page}")
