#pragma once
// The pictures of the main window's tool buttons, drawn at run time (16 x 16).
#include <QIcon>

QIcon StartTestIcon();    // a green triangle: start
QIcon RestartTestIcon();  // a blue circular arrow: start again
QIcon EditorIcon();       // a pencil: the question editor
QIcon CloseTestIcon();    // a red cross: close
