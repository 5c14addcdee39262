# FFmpeg: the clip module's decoder, with only what reading an AVI file from disk needs.
source_package=ffmpeg
uses=(toolchain unpack)

build() {
  unpack
  mkdir -p "$work/build"
  cd "$work/build"
  # The clip decoder reads AVI files from disk: the common AVI encodings, the shipped clip's
  # Microsoft RLE among them. The media tests write their own clips with the matching encoders.
  local codecs=rawvideo,msrle,msvideo1,cinepak,mpeg4,msmpeg4v3,mjpeg
  "$src/configure" --prefix="$prefix" \
    --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=$triple- \
    --cc=$cc --cxx=$cxx --pkg-config=pkg-config --optflags=-O2 \
    --enable-shared --disable-static \
    --disable-everything --disable-autodetect --disable-x86asm \
    --disable-programs --disable-doc --disable-network \
    --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc \
    --enable-protocol=file --enable-demuxer=avi --enable-muxer=avi \
    --enable-decoder=$codecs --enable-encoder=${codecs//msrle,/} \
    --enable-parser=mpeg4video,mjpeg
  make -j"$jobs"
  make install
}
