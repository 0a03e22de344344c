// SPDX-License-Identifier: MIT
// Draws a fixed scene through the screen on the real terminal and, the same way, on a headless
// grid, then writes the grid's rows (as the terminal should show them) to a file.
//
//   display_probe SCENE EARLIER_FILE EXPECTED_PREFIX
//
// EARLIER_FILE holds the lines that stood on rows 1.. of the terminal before the probe; the
// grid gets them too. Scenes: keep, scroll, clear. When the scene is drawn the grid goes to
// EXPECTED_PREFIX.drawn; the probe then waits for a key, ends the console on both, and
// writes EXPECTED_PREFIX.ended. A signal while it waits leaves EXPECTED_PREFIX.signalled.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/headless_display.h"
#include "platform/posix/host_console.h"
#include "platform/posix/signals.h"
#include "platform/unseen_display.h"

namespace {

using namespace vorn;
using vorn::platform::CellPosition;

void keepScene(Screen& screen) {
  screen.putText("Texto de prueba en la fila de inicio.");
  screen.newRow();
  std::string wrapping;
  for (int i = 0; i < 13; ++i) wrapping += "palabra" + std::to_string(i) + " ";
  screen.putText(wrapping);  // runs over into the next row
  screen.newRow();
  screen.putText(
      "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb \x01\x02\x03\x04\x05\x06 \x10\x11\x18\x19\x1e\x1f");
  screen.newRow();
  screen.putText(
      "\xba Ma\xa4"
      "ana \xba cami\xa2n \x82l \x80\x87 \xe1\xe3\xe4 \xb0\xb1\xb2\xdb");
  screen.newRow();
  screen.putText("\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xbc \xf8\xf1\xfd\xfe\x7f");
  screen.newRow();
  // Bytes that would be commands to the terminal, shown as glyphs only.
  screen.putText(std::string("ESC:\x1b[2J BS:\x08 NUL:", 18) + std::string(1, '\0') +
                 " DEL:\x7f CSI:\x9b"
                 "31m SO:\x0e BEL:\a TAB:\tend");
  screen.present();
  screen.newRow();
  screen.putText(std::string(80, '='));  // exactly one row, then a line end: no empty row
  screen.putChar('\r');
  screen.putText("after the full row");
  screen.moveCursor(Row(25), Column(70));
  screen.putText("last cell Z");  // the last cell of the last row, then one that wraps
  screen.moveCursor(Row(20), Column(1));
  screen.putText("back in the text area");
  screen.present();
}

void scrollScene(Screen& screen) {
  const CellPosition start{Row(screen.screenCursor().row), Column(screen.cursorColumn())};
  screen.moveCursor(Row(25), Column(1));
  screen.putText("the bottom row stays where it is");
  screen.moveCursor(Row(start.row), Column(start.column));
  for (int line = 1; line <= 60; ++line) {
    screen.putText("scrolled line " + std::to_string(line) + " \xb3 " +
                   std::string(line % 50, '.'));
    screen.newRow();
    if (line % 7 == 0) screen.present();
  }
  screen.putText(std::string(150, '#'));  // wraps and scrolls once more
  screen.present();
}

void clearScene(Screen& screen) {
  screen.toggleKeyLine();
  screen.clearScreen();
  for (int line = 1; line <= 5; ++line) {
    screen.putText("line " + std::to_string(line));
    screen.newRow();
  }
  screen.putText("\x0c");  // code 12 clears again, the function-key line is drawn again
  screen.putText("after code 12");
  screen.present();
}

void writeRows(const platform::HeadlessDisplay& grid, const std::string& path) {
  std::ofstream out(path + ".part");
  for (int row = 1; row <= grid.height(); ++row) {
    std::string line;
    for (int column = 1; column <= grid.width(); ++column)
      line += platform::cp437::glyph(grid.cell(Row(row), Column(column)).code);
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  }
  out << "cursor " << grid.cursor().row << " " << grid.cursor().column << "\n";
  out.close();
  std::rename((path + ".part").c_str(), path.c_str());  // whole or not at all for the reader
}

void draw(const std::string& scene, Screen& screen) {
  if (scene == "keep") keepScene(screen);
  if (scene == "scroll") scrollScene(screen);
  if (scene == "clear") clearScene(screen);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: display_probe SCENE EARLIER_FILE EXPECTED_PREFIX\n";
    return 2;
  }
  const std::string scene = argv[1];
  if (scene != "keep" && scene != "scroll" && scene != "clear") {
    std::cerr << "unknown scene " << scene << "\n";
    return 2;
  }
  std::vector<std::string> earlier;
  std::ifstream earlierFile(argv[2]);
  for (std::string line; std::getline(earlierFile, line);) earlier.push_back(line);

  platform::SignalWatch signals;
  platform::HostConsole console(signals);
  platform::Display& display = console.display();
  if (dynamic_cast<platform::UnseenDisplay*>(&display) != nullptr) {
    std::cerr << "no terminal\n";
    return 1;
  }
  platform::HeadlessDisplay grid(display.width(), display.height(), display.cursor(),
                                 display.cursorLook());
  for (std::size_t row = 0; row < earlier.size(); ++row) {
    const std::string& text = earlier[row];
    grid.putCells(Row(static_cast<int>(row) + 1), Column(1), platform::codesOf(text), 0x07);
  }
  const std::string prefix = argv[3];
  std::ofstream(prefix + ".pid") << getpid() << "\n";
  signals.addEndingWork([&] { std::ofstream(prefix + ".signalled") << "ending work done\n"; });
  Screen onTerminal(display, nullptr);
  Screen onGrid(grid, nullptr);
  draw(scene, onTerminal);
  draw(scene, onGrid);
  writeRows(grid, prefix + ".drawn");
  console.keys().waitKey();  // a signal here ends the probe through the ending work
  onTerminal.closeConsole();
  onGrid.closeConsole();
  writeRows(grid, prefix + ".ended");
  return 0;
}
