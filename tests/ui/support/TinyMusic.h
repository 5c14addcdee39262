#pragma once
// A very short but real MP3 file, so that window tests can have background music that starts (the
// test run cannot start while no music is open) without depending on the shipped assets.
#include <QByteArray>

QByteArray TinyMusicFile();
