#include "platform/window_rest.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace scene {

bool restUnlessQuit(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto due =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        SDL_PumpEvents();  // also where SDL turns a signal that arrived into its quit
        if (SDL_HasEvent(SDL_QUIT)) return true;
        const auto left = due - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        const int wholeMs =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        if (wholeMs == 0) {
            std::this_thread::sleep_for(left);  // the last fraction of a millisecond
        } else if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            // Input already waiting for its frame would end each wait on events at once.
            SDL_Delay(1);
        } else {
            // Wakes on the next event, the window's close and a signal among them; leaves it in the queue.
            SDL_WaitEventTimeout(nullptr, wholeMs);
        }
    }
}

}  // namespace scene
