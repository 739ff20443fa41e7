# vorkle_version: the program file's version information, an object library that the program
# executable links (target_link_libraries(<exe> PRIVATE vorkle_version)). The values come
# from the project's version and the names below; the note template turns them into one ELF
# note of "Key=Value" texts.

set(VORKLE_FILE_DESCRIPTION "A race to find the most words")
set(VORKLE_COMPANY_NAME "VorkleTeam")
set(VORKLE_INTERNAL_NAME "Vorkle")
set(VORKLE_PRODUCT_NAME "Vorkle")
set(VORKLE_ORIGINAL_FILENAME "vorkle")
# The program's web page: the update check reads "version.txt" there and offers the archive
# "Vorkle.zip" from there. Empty: the program has no update check.
set(VORKLE_WEB "" CACHE STRING "Address of the program's web page, ending in / (empty: no update check)")
set(VORKLE_WEB_ADDRESS "${VORKLE_WEB}")
if(VORKLE_WEB_ADDRESS AND NOT VORKLE_WEB_ADDRESS MATCHES "/$")
  string(APPEND VORKLE_WEB_ADDRESS "/")
endif()
# Release date and time of the build, UTC (SOURCE_DATE_EPOCH is honoured for reproducible builds).
string(TIMESTAMP VORKLE_RELEASE "%Y-%m-%d %H:%M:%S" UTC)
string(TIMESTAMP VORKLE_YEAR "%Y" UTC)
set(VORKLE_LEGAL_COPYRIGHT "Copyright (C) ${VORKLE_YEAR} ${VORKLE_COMPANY_NAME}")

# vorkle_version_library(NAME WEB): an object library holding the version note with the web
# address WEB (ending in "/"). The program uses vorkle_version with the build's address
# VORKLE_WEB_ADDRESS; tests may make others.
function(vorkle_version_library name web)
  # Key and value pairs in the order of the version information's names; keys without a
  # value (LegalTrademarks, Author, EMail, and Web in a build without one) are left out and
  # read as empty.
  set(pairs
    "FileVersion=${PROJECT_VERSION}"
    "FileDescription=${VORKLE_FILE_DESCRIPTION}"
    "LegalCopyright=${VORKLE_LEGAL_COPYRIGHT}"
    "CompanyName=${VORKLE_COMPANY_NAME}"
    "InternalName=${VORKLE_INTERNAL_NAME}"
    "OriginalFilename=${VORKLE_ORIGINAL_FILENAME}"
    "ProductName=${VORKLE_PRODUCT_NAME}"
    "ProductVersion=${PROJECT_VERSION}"
    "Release=${VORKLE_RELEASE}")
  if(web)
    list(APPEND pairs "Web=${web}")
  endif()
  # Each pair becomes a C string literal followed by its own "\0" literal (separate literals,
  # so a value beginning with a digit is never read as part of an octal escape).
  set(VORKLE_VERSION_TEXTS "")
  foreach(pair IN LISTS pairs)
    string(REPLACE "\\" "\\\\" pair "${pair}")
    string(REPLACE "\"" "\\\"" pair "${pair}")
    string(APPEND VORKLE_VERSION_TEXTS "  \"${pair}\" \"\\0\" \\\n")
  endforeach()
  string(APPEND VORKLE_VERSION_TEXTS "  \"\"")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionNote.c.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.c @ONLY)
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.c)
  vorkle_warnings(${name})
endfunction()

vorkle_version_library(vorkle_version "${VORKLE_WEB_ADDRESS}")
