# The names the programs share, read from their one definition in
# contract/ProgramContract.cpp for what the build makes outside C++: the
# installer script is given them instead of spelling them again.
# Sets LUMORA_CONTRACT_<name> for each `const wchar_t k<Name>[] = L"...";` there.
set(_contract_source ${CMAKE_SOURCE_DIR}/contract/ProgramContract.cpp)
set(_contract_line "^const wchar_t (k[A-Za-z]+)\\[\\] = L\"([^\"]*)\";$")
file(STRINGS ${_contract_source} _contract_lines REGEX "${_contract_line}")
foreach(_line IN LISTS _contract_lines)
  string(REGEX MATCH "${_contract_line}" _matched "${_line}")
  # As C spells it: a doubled backslash is one.
  string(REPLACE "\\\\" "\\" _value "${CMAKE_MATCH_2}")
  set(LUMORA_CONTRACT_${CMAKE_MATCH_1} "${_value}")
endforeach()
foreach(_name kMainProgram kUpdater kFinisher kInstalledListFile kNewFilesFolder kOldFilesFolder
              kStartWithWindowsKey kStartWithWindowsValue)
  if(NOT DEFINED LUMORA_CONTRACT_${_name})
    message(FATAL_ERROR "${_contract_source} no longer defines ${_name} as one plain line the build can read")
  endif()
endforeach()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_contract_source})
