#pragma once
// The main window lives in a module of its own, beside the program, that is loaded only when a
// window may open: a hidden run without a display then maps none of the window's libraries (about
// as much memory as a small suite's whole refresh).
namespace qel {

// The module's file name without the platform's prefix and suffix (QLibrary adds them).
inline constexpr const char* kWindowModuleName = "qelupd_window";
inline constexpr const char* kWindowEntryName = "qelWindowRun";

// What the entry returns.
inline constexpr int kWindowRan = 0;
inline constexpr int kWindowNoDisplay = 1; // nothing was started; the program goes on without a window

// int qelWindowRun(int argc, char* argv[], int hiddenRun): argc and argv are the program's own.
// Applies the single-instance rule, shows the main window (1 by 1 pixel in a hidden run) and returns
// when it has closed; reports its own errors.
using TWindowEntry = int (*)(int argc, char* argv[], int hiddenRun);

} // namespace qel
