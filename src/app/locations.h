#pragma once
// Where the app finds the course it ships and where it keeps the learner's store.
//
// The course is found relative to the running program, so a copied or installed binary needs no path
// compiled in: PREFIX/bin/mentorel reads PREFIX/share/mentorel, and a program in a build tree reads the
// `content` link the build puts beside it. MENTOREL_CONTENT (and --content) override both.
#include <string>

namespace app {

// The directory holding the running program, from /proc/self/exe; empty when it cannot be read.
std::string programDir();

// The course directory for a program in `binDir`: BIN/../share/mentorel when it holds a course, else
// BIN/content when that does, else BIN/../share/mentorel (so the error names the installed place).
std::string contentDirBeside(const std::string& binDir);

// MENTOREL_CONTENT when set, else the course beside the running program.
std::string defaultContentDir();

// The window's icon for the course in `contentDir`: the packaged 64 px icon where it is installed beside the
// course, PREFIX/share/icons/hicolor/64x64/apps/mentorel.png (the build tree gets the same from configure).
std::string windowIconFor(const std::string& contentDir);

// What the store directory is chosen from, so the choice can be tested without touching the environment.
struct StoreEnvironment {
    std::string xdgDataHome;  // $XDG_DATA_HOME
    std::string home;         // $HOME
    std::string passwdHome;   // the home directory of the user's passwd entry
};

// $XDG_DATA_HOME/mentorel, else HOME/.local/share/mentorel from $HOME or else from the passwd entry; empty
// when none of them is an absolute path (the caller then keeps the store in memory).
std::string storeDirFor(const StoreEnvironment& env);

// The same for this process's environment and user.
std::string defaultDataDir();

}  // namespace app
