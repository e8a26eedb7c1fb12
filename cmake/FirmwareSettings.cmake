# The firmware file's key and initialisation vector are build settings: a product build passes its own.
set(ZELVANO_FIRMWARE_KEY "ZelvanoDevKey" CACHE STRING
    "13 printable ASCII characters; 19 zero bytes are appended to form the 32-byte firmware key")
set(ZELVANO_FIRMWARE_IV "000102030405060708090A0B0C0D0E0F" CACHE STRING
    "32 hexadecimal digits: the 16-byte initialisation vector of the firmware file")

string(LENGTH "${ZELVANO_FIRMWARE_KEY}" _key_length)
if(NOT _key_length EQUAL 13 OR NOT ZELVANO_FIRMWARE_KEY MATCHES "^[ -~]+$")
    message(FATAL_ERROR "ZELVANO_FIRMWARE_KEY must be exactly 13 printable ASCII characters")
endif()
if(ZELVANO_FIRMWARE_KEY MATCHES "[\"\\\\]")
    message(FATAL_ERROR "ZELVANO_FIRMWARE_KEY must not contain a quote or a backslash")
endif()
if(NOT ZELVANO_FIRMWARE_IV MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "ZELVANO_FIRMWARE_IV must be 32 hexadecimal digits")
endif()
string(LENGTH "${ZELVANO_FIRMWARE_IV}" _iv_length)
if(NOT _iv_length EQUAL 32)
    message(FATAL_ERROR "ZELVANO_FIRMWARE_IV must be 32 hexadecimal digits")
endif()

set(ZELVANO_FIRMWARE_IV_BYTES "")
foreach(_i RANGE 0 30 2)
    string(SUBSTRING "${ZELVANO_FIRMWARE_IV}" ${_i} 2 _byte)
    string(APPEND ZELVANO_FIRMWARE_IV_BYTES "0x${_byte}, ")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/FirmwareSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/FirmwareSettings.h @ONLY)
