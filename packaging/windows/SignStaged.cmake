# Run by cpack after it staged (and stripped) the folder and before it packs it: with a
# certificate given (ZELVANO_SIGN_CERT and ZELVANO_SIGN_KEY, PEM files), every program in the
# folder is signed, so the zip and the installer hold signed programs.
if(NOT DEFINED ENV{ZELVANO_SIGN_CERT})
    return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe")
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign.sh $ENV{ZELVANO_SIGN_CERT} $ENV{ZELVANO_SIGN_KEY} ${programs}
                COMMAND_ERROR_IS_FATAL ANY)
