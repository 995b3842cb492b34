# The installation, under any prefix: bin/zumoka; the PDF drawing module in lib/zumoka/ and the
# resource files in share/zumoka/, which the program finds from its own place (../lib/zumoka,
# ../share/zumoka), so an installed tree works wherever it is put; the man pages, English and
# Japanese; the bash completion; the READMEs and the license in share/doc/zumoka/.
# `cpack -G DEB` in the build folder makes the Debian package of the same files under /usr
# (cmake/debian/package.cmake makes them a Debian system's).
install(TARGETS zumoka RUNTIME DESTINATION bin)
install(TARGETS zumoka-pdf LIBRARY DESTINATION lib/zumoka)
install(FILES ${ZUMOKA_RESOURCES} DESTINATION share/zumoka)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/README.ja.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION share/doc/zumoka)
install(FILES ${PROJECT_SOURCE_DIR}/completion/zumoka DESTINATION share/bash-completion/completions)

# The man pages: docs/man/*.1.in with the version put in, made roff by zumoka-man-page (break points
# in Japanese text), as build/man/man1/zumoka.1 and build/man/ja/man1/zumoka.1 for `man -l`,
# and gzipped beside them for the installation.
add_executable(zumoka-man-page ${PROJECT_SOURCE_DIR}/docs/man/man_page.cpp)
set(ZUMOKA_MAN_PAGES)
foreach(page "zumoka.1.in:man/man1" "zumoka.ja.1.in:man/ja/man1")
  string(REPLACE ":" ";" page ${page})
  list(GET page 0 source)
  list(GET page 1 folder)
  set(configured ${PROJECT_BINARY_DIR}/doc/${source})
  set(roff ${PROJECT_BINARY_DIR}/${folder}/zumoka.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${source} ${configured} @ONLY)
  add_custom_command(OUTPUT ${roff} ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/${folder}
    COMMAND zumoka-man-page ${configured} ${roff}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${roff} ${roff}.gz
    DEPENDS zumoka-man-page ${configured}
    VERBATIM)
  install(FILES ${roff}.gz DESTINATION share/${folder})
  list(APPEND ZUMOKA_MAN_PAGES ${roff} ${roff}.gz)
endforeach()
add_custom_target(zumoka_man_pages ALL DEPENDS ${ZUMOKA_MAN_PAGES})

# The Debian package. It is native: it is made from this tree, which holds its packaging
# (cmake/debian/), and has the program's version. cmake/debian/package.cmake strips the
# programs, writes the copyright file and the changelog, and adds the library dependencies,
# read from the shared libraries the program and the PDF module are linked with
# (dpkg-shlibdeps): CPack's own reading of them would add calls of ldconfig to the package,
# which the PDF module in its private folder does not need. The font the PDF pages embed is a
# dependency of its own, the spooler's client (lp) a recommendation: without it the program
# still keeps the book and writes PDF files.
set(ZUMOKA_PACKAGE_MAINTAINER "The ZUMOKA developers <zumoka@example.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zumoka)
set(CPACK_PACKAGE_VENDOR "The ZUMOKA developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/package.cmake)
set(CPACK_ZUMOKA_DEBIAN_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set(CPACK_ZUMOKA_STRIP ${CMAKE_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZUMOKA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the short description, in both languages; then an English and a Japanese
# paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "cash book for sole proprietors in Japan / 個人事業者のための出納帳
ZUMOKA (ズモカナ) is a keyboard-driven cash book for self-employed
tradespeople in Japan, kept for the year-end income tax return: one
ledger per business year, pick lists of account titles and descriptions
that learn the user's habits, filters, monthly totals with an
income-tax estimate, deduction items, the year-end statement of a white
or blue return, printing through CUPS or to PDF, CSV and K3 exchange,
bank and card statements imported by rules, macros and recurring bank
withdrawals. It runs in any terminal of at least 80 columns by 25 rows;
its tables are SQLite files.

ズモカナは、確定申告のための個人事業者向けの出納帳です。年度ごとの
出納帳、使うほど覚える科目と摘要の選択リスト、抽出、月別集計と所得税の
概算、控除項目、収支内訳書・青色申告決算書の形の年末集計、印刷(CUPS
または PDF)、CSV・K3 形式の入出力、銀行やカードの明細の取り込み、
マクロ、自動引落しを、キーボードだけで扱えます。80桁×25行以上の端末で
動き、データは SQLite のファイルに保存されます。")
include(CPack)
