# Qt 6 qtbase, with only what the program's windows use. Its build tools (moc, rcc, uic) are the
# build machine's own Qt of the same version (QT_HOST_PATH in the toolchain file), whose version is
# therefore part of this library's key.
source_package=qt6-base
host_packages=(qt6-base-dev qt6-base-dev-tools)
uses=(toolchain unpack)

build() {
  unpack
  # Core, Gui, Widgets and Test; the windows and offscreen platforms, the Vista style, BMP and
  # JPEG pictures, and accessibility (UI Automation). The bundled third-party code is used
  # throughout, so nothing of the build machine's libraries is linked.
  # Kept at their defaults on purpose: freetype (the offscreen platform needs it), xpm (drag and
  # drop depends on it) and direct2d (the windows platform's DirectWrite font database).
  # dynamicgl goes with opengl; tabletevent needs the wintab sources Debian leaves out.
  # direct2d1_1 is only the Direct2D platform plugin, a second copy of the windows platform.
  # The second group is what no window of the program shows. Its dialogs are message boxes and
  # the file dialog (the input dialog stays, since the Vista style includes its header whatever
  # the features), its editors line and plain-text edits, its lists the combo box's and the file
  # dialog's (tree and list views, with the completer and file-system model they need); the
  # session manager stays, so that logging off still asks about unsaved questions. HarfBuzz stays
  # although Ukrainian needs no complex shaping: without it the fonts' kerning (their GPOS tables)
  # is lost, lines set wider than on Linux, and a line of the About window's author box no longer
  # fits. Everything is built for size (-Os, in place of -O2 and of the -O3 Qt gives Core and Gui):
  # smaller DLLs to load and scan, and a quicker build.
  local off=(
    network sql dbus opengl dynamicgl printsupport concurrent xml vulkan zstd icu
    tabletevent gif ico direct2d1_1
    system_zlib system_png system_jpeg system_pcre2 system_harfbuzz system_freetype
    system_doubleconversion system_libb2 system_textmarkdownreader

    pdf textodfwriter textmarkdownreader textmarkdownwriter movie systemtrayicon
    undocommand undostack undogroup imageformat_ppm imageformat_xbm itemmodeltester
    graphicsview graphicseffect mdiarea calendarwidget datetimeedit wizard colordialog fontdialog
    fontcombobox progressdialog errormessage lcdnumber keysequenceedit dial
    splashscreen columnview datawidgetmapper undoview syntaxhighlighter toolbox tablewidget
    treewidget listwidget commandlinkbutton textbrowser
  )
  local features=() f
  for f in "${off[@]}"; do features+=(-DFEATURE_$f=OFF); done
  cmake -S "$src" -B "$work/build" "${cmake_cross[@]}" \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_accessibility=ON -DFEATURE_jpeg=ON -DFEATURE_style_windowsvista=ON \
    -DFEATURE_testlib=ON -DFEATURE_optimize_size=ON \
    "${features[@]}"
  # A feature left on can still be switched off by one it depends on; these the program needs.
  local needed=(
    accessibility filedialog combobox completer messagebox mainwindow menubar statusbar toolbutton
    tooltip shortcut textedit lineedit groupbox radiobutton scrollbar style_windowsvista
    style_fusion jpeg png timezone regularexpression sessionmanager draganddrop clipboard harfbuzz
  )
  for f in "${needed[@]}"; do
    grep -q "^QT_FEATURE_$f:INTERNAL=ON\$" "$work/build/CMakeCache.txt" ||
      { echo "Qt's feature $f is off, and the program needs it"; return 1; }
  done
  set -o pipefail
  cmake --build "$work/build" -j"$jobs" | ninja_progress qt6-base
  cmake --install "$work/build"
}
