#!/bin/sh
# Doxygen's input filter for the public headers: their comments are plain
# `//` lines, as everywhere in the tree. A file's opening comment becomes its
# file documentation, a comment line before a declaration documents it, and
# a comment after a member on its line documents that member.
#   doxygen_filter.sh <header>
sed -E \
  -e '1{/^\/\//i\
/// @file
}' \
  -e 's#^([[:space:]]*)//( |$)#\1///\2#' \
  -e 's#([;,{]|[^/:]\))[[:space:]]+//[[:space:]]#\1 ///< #' \
  "$1"
