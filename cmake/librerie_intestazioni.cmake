# CLI11 and nlohmann-json for a cross build. Both are header-only, and Debian
# installs them for the host in /usr/include, outside the target's root where
# the cross build looks. Rather than add the host's whole /usr/include (its C
# library headers would shadow the target's), their two folders are copied
# into a folder of the build that holds nothing else, and that folder backs
# two imported targets of the names the packages' own configurations give.
set(intestazioni_ospite ${CMAKE_BINARY_DIR}/intestazioni_ospite)
foreach(cartella CLI nlohmann)
  if(NOT IS_DIRECTORY /usr/include/${cartella})
    message(FATAL_ERROR "/usr/include/${cartella} missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(COPY /usr/include/${cartella} DESTINATION ${intestazioni_ospite})
endforeach()
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${intestazioni_ospite})
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${intestazioni_ospite})
endif()
