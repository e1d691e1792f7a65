# Which public key the updaters of this build trust on a manifest (X||Y of
# ECDSA P-256 as 128 hex digits):
#   LUMORA_UPDATE_RELEASE_KEY: the shipped lumoraupd.exe. The key the build is
#     given (-DLUMORA_UPDATE_PUBLIC_KEY=<hex>), else a key pair made once for
#     this build tree, whose private half stays in
#     <build>/update_key/update_private.pem (mode 0600) for
#     `tools/sign_update.py sign --local`.
#   LUMORA_UPDATE_TEST_KEY: the updaters built for the tests only
#     (tests/keys, whose private half anyone can read).
set(LUMORA_UPDATE_PUBLIC_KEY "" CACHE STRING
  "Public key (X||Y hex) that must have signed an update manifest; empty: a key of this build tree")
set(LUMORA_UPDATE_LOCAL_PRIVATE_KEY ${CMAKE_BINARY_DIR}/update_key/update_private.pem)
set(_sign_tool ${CMAKE_SOURCE_DIR}/tools/sign_update.py)

file(READ ${CMAKE_SOURCE_DIR}/tests/keys/update_test_public.hex LUMORA_UPDATE_TEST_KEY)
string(STRIP "${LUMORA_UPDATE_TEST_KEY}" LUMORA_UPDATE_TEST_KEY)
# Build trees configured before the tests' key left the shipped updater hold it
# as this variable's old default: it is never a release key.
string(TOLOWER "${LUMORA_UPDATE_PUBLIC_KEY}" _given_key_lower)
string(TOLOWER "${LUMORA_UPDATE_TEST_KEY}" _test_key_lower)
if(_given_key_lower STREQUAL _test_key_lower)
  message(WARNING "LUMORA_UPDATE_PUBLIC_KEY is the tests' key (tests/keys), which anyone can sign with: "
                  "not trusted by the shipped updater; this build tree's own key is used instead")
  set(LUMORA_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Public key (X||Y hex) that must have signed an update manifest; empty: a key of this build tree" FORCE)
endif()

function(lumora_check_update_key key what)
  if(NOT key MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${what} must be 128 hex digits (X||Y), not \"${key}\"")
  endif()
  string(LENGTH "${key}" _length)
  if(NOT _length EQUAL 128)
    message(FATAL_ERROR "${what} must be 128 hex digits (X||Y); it has ${_length}")
  endif()
  # A key off the curve imports nowhere: every update would fail without a word.
  execute_process(COMMAND python3 ${_sign_tool} checkkey ${key}
                  RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_QUIET)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${what} is not a usable P-256 public key: ${_error}")
  endif()
endfunction()

if(LUMORA_UPDATE_PUBLIC_KEY STREQUAL "")
  if(NOT EXISTS ${LUMORA_UPDATE_LOCAL_PRIVATE_KEY})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/update_key)
    execute_process(COMMAND python3 ${_sign_tool} genkey ${LUMORA_UPDATE_LOCAL_PRIVATE_KEY}
                    RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_QUIET)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "Could not make this build tree's update key pair: ${_error}")
    endif()
    message(STATUS "Made this build tree's update key: ${LUMORA_UPDATE_LOCAL_PRIVATE_KEY}")
  endif()
  execute_process(COMMAND python3 ${_sign_tool} pubkey ${LUMORA_UPDATE_LOCAL_PRIVATE_KEY}
                  RESULT_VARIABLE _result OUTPUT_VARIABLE LUMORA_UPDATE_RELEASE_KEY ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Could not read this build tree's update key: ${_error}")
  endif()
  string(STRIP "${LUMORA_UPDATE_RELEASE_KEY}" LUMORA_UPDATE_RELEASE_KEY)
  # Configure again when the key file changes (or goes, to be made anew).
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUMORA_UPDATE_LOCAL_PRIVATE_KEY})
else()
  set(LUMORA_UPDATE_RELEASE_KEY "${LUMORA_UPDATE_PUBLIC_KEY}")
endif()
string(TOLOWER "${LUMORA_UPDATE_RELEASE_KEY}" LUMORA_UPDATE_RELEASE_KEY)
lumora_check_update_key("${LUMORA_UPDATE_RELEASE_KEY}" "LUMORA_UPDATE_PUBLIC_KEY")
lumora_check_update_key("${LUMORA_UPDATE_TEST_KEY}" "tests/keys/update_test_public.hex")
# For the check of the deliverables (tests/pe).
set(LUMORA_UPDATE_RELEASE_KEY "${LUMORA_UPDATE_RELEASE_KEY}" CACHE INTERNAL "The key the shipped updater trusts")
