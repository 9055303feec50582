#include "demos/SoundBoard.h"

namespace demos {

using namespace scene;

void SoundBoard::onFrame() {
    SoundSource* music = node().component<SoundSource>();
    bool playing = music && music->isPlaying();
    if (RichLabel* label = status.get()) label->setText(playing ? "isPlaying(): true" : "isPlaying(): false");
}

void SoundBoard::Play() {
    // Starts over when it is already playing.
    if (SoundSource* music = node().component<SoundSource>()) music->play();
}

void SoundBoard::Stop() {
    if (SoundSource* music = node().component<SoundSource>()) music->stop();
}

void SoundBoard::PlayOnce() {
    // On top of the music, which goes on.
    if (SoundSource* music = node().component<SoundSource>()) music->playOnce(coinClip);
}

void SoundBoard::PlayAtPoint() {
    // No source of its own: heard from where the enemy stands.
    if (enemy) sound().playAt(boomClip, enemy->transform().worldPosition());
}

}  // namespace demos
