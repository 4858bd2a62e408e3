# PCRE2 for the regular expressions: 8-bit for narrow and UTF-8 text, 16-bit for
# UTF-16 database values, 32-bit for wide text.
pkg_check_modules(PCRE2_8 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(PCRE2_32 REQUIRED IMPORTED_TARGET libpcre2-32)
target_link_libraries(sqlcore PRIVATE PkgConfig::PCRE2_8 PkgConfig::PCRE2_16 PkgConfig::PCRE2_32)
