# The Debian package (cpack -G DEB, run by scripts/package.sh from a Release build installed
# below /usr): vorkle_<version>_<architecture>.deb with the dependencies that dpkg-shlibdeps
# finds for the linked libraries, and the libraries and data the program opens on first use
# as Recommends.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorkle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR VorkleTeam)
set(CPACK_PACKAGE_CONTACT "VorkleTeam <team@vorkle.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VorkleTeam <team@vorkle.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorkle.org/)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Merged with what dpkg-shlibdeps finds. The board and the menus are drawn with these fonts;
# the game history (SQLite) is opened when the first game of typed play ends.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, libsqlite3-0")
# Opened on first use, so the game runs without them: SDL plays the sounds, libsndfile
# decodes the desktop's sound theme, libjpeg, libgif and libtiff read and write those
# pictures; the word lists serve typed play and "Show Words", WordNet the meanings of words.
set(recommends "libsdl2-2.0-0, libsndfile1, sound-theme-freedesktop, libjpeg62-turbo, libgif7, libtiff6,"
               " wamerican | wordlist, wngerman, wordnet-base")
# The update check downloads with libcurl; a build without a web page has none.
if(VORKLE_WEB_ADDRESS)
  string(APPEND recommends ", libcurl4")
endif()
string(CONCAT CPACK_DEBIAN_PACKAGE_RECOMMENDS ${recommends})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word game: find words on a board of letter cubes")
set(CPACK_PACKAGE_DESCRIPTION "Vorkle deals a board of six-sided letter cubes, shows it scaled to its
window and counts the game time down. The players race to find as many
words as they can, moving from cube to neighbouring cube without using a
cube twice.

Words are typed or traced on the board itself, checked against a word
list and scored; at the end the game shows the words found and missed.
Every game is kept in a history with statistics and charts, and the board
of the day is the same for everybody on one date.

It offers two cube sets and boards from 4 x 4 to 64 x 64 cubes, a full
screen view that can be turned for players around a table, time warnings
and a sound at the end, and board codes that deal the same board for
friends elsewhere. It speaks English, German and Czech.")
include(CPack)
