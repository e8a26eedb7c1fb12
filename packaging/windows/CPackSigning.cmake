# Read by cpack when it runs (CPACK_PROJECT_CONFIG_FILE): with a certificate given, NSIS signs the
# uninstaller it writes into the installer too.
if(DEFINED ENV{ZELVANO_SIGN_CERT} AND CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_NSIS_DEFINES "${CPACK_NSIS_DEFINES}
!uninstfinalize '\"${CPACK_ZELVANO_SIGN_SCRIPT}\" \"$ENV{ZELVANO_SIGN_CERT}\" \"$ENV{ZELVANO_SIGN_KEY}\" \"%1\"'")
endif()
