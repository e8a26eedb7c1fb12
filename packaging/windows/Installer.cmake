# The portable zip (zelvano-<version>-win64.zip) and the NSIS installer of the same folder. The
# installer adds a Start-menu entry with the program's icon and an uninstaller; the uninstaller
# removes only what it installed, so the user's folders and %LOCALAPPDATA%\zelvano stay.
set(CPACK_PACKAGE_NAME Zelvano)
set(CPACK_PACKAGE_VENDOR "Vexlo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for the Vexlo Drive")
set(CPACK_PACKAGE_FILE_NAME zelvano-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zelvano)
set(CPACK_PACKAGE_EXECUTABLES Zelvano Zelvano)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/Lizenz.txt)
set(CPACK_STRIP_FILES ON)

# The project's own installer script (nsis/NSIS.template.in): German and English, all users or the
# current user alone, the command line on the PATH as an option.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/nsis)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zelvano)
set(CPACK_NSIS_DISPLAY_NAME Zelvano)
set(CPACK_NSIS_PACKAGE_NAME Zelvano)
set(CPACK_NSIS_MUI_ICON ${ZELVANO_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${ZELVANO_WINDOWS_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME Zelvano.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A 64-bit installer for the 64-bit program (NSIS makes 32-bit ones unless told).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# Signing, when a certificate is given: the programs in the staged folder, the uninstaller; the
# installer itself after cpack (./run windows).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/SignStaged.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/CPackSigning.cmake)
set(CPACK_ZELVANO_SIGN_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/sign.sh)

include(CPack)
