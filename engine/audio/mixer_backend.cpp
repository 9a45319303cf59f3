/*
 * Turns play requests into SDL_mixer channels. A request gets a device-format chunk from soundFor,
 * an idle channel from freeChannel, and a record in channels_ of who plays there. channels_ runs
 * parallel to the mixer's own channels, so both must be resized together. A record stays behind
 * when its sound ends, so lookups by source also ask Mix_Playing. Volumes are stored as separate
 * factors (source, one-shot scale, master, music) and multiplied again when one of them changes.
 * Music takes one of two routes, a stream in music_ or a cached chunk on channel 0, and the music
 * methods must serve both.
 */
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int kMusicChannel = 0;
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;
constexpr size_t kVariantsPerClip = 8;  // pitched copies kept of one clip

// Out-of-range volumes are clamped before scaling: 0.5 gives 64, and 1.5 gives 128 as 1.0 does.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

#if defined(__linux__)
void quietAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints every failed probe to standard error (a dozen lines on a machine without a sound
// card); SDL's own error says what went wrong in our one line. The library stays loaded, as SDL
// loads the same one.
void quietAlsa() {
    // The initialiser of a local static runs once per process, so opening the backend again does
    // not load the library or set the handler a second time.
    static const bool done = [] {
        void* lib = dlopen("libasound.so.2", RTLD_LAZY);
        if (!lib) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        // The symbol is looked up at run time, so the program need not link to ALSA. Without the
        // library or the symbol, ALSA simply keeps its own reporting.
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quietAlsaReport);
        return true;
    }();
    (void)done;
}
#else
void quietAlsa() {}
#endif
}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open() {
    // Has to come before SDL starts its audio, because the failed probes are printed during that
    // start.
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio: no audio device (", SDL_GetError(), "); the game runs silent");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::warn("audio: no audio device (", Mix_GetError(), "); the game runs silent");
        // No backend object exists yet whose destructor would undo the SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerBackend> b(new MixerBackend());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at other settings than those requested, so soundFor converts to what the
    // mixer reports here.
    Mix_QuerySpec(&rate, &format, &channels);
    b->rate_ = rate;
    b->format_ = format;
    b->outChannels_ = channels;
    Mix_AllocateChannels(kFirstChannels);
    Mix_ReserveChannels(1);  // the music's channel
    b->channels_.resize(kFirstChannels);
    log::info("audio: SDL_mixer at ", rate, " Hz, ", channels, " channels (", SDL_GetCurrentAudioDriver(), ")");
    return b;
}

MixerBackend::~MixerBackend() {
    // The order matters: playback stops first, then the chunks are freed while their pcm buffers
    // still exist, and only then do the mixer and SDL's audio close.
    stopMusic();
    Mix_HaltChannel(-1);
    for (auto& s : cache_)
        if (s->chunk) Mix_FreeChunk(s->chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---------------------------------------------------------------- converted sounds

void MixerBackend::dropSound(size_t index) {
    // Freeing a chunk halts the channels that play it.
    if (cache_[index]->chunk) Mix_FreeChunk(cache_[index]->chunk);
    cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The chunk returned belongs to cache_ and is valid until dropSound removes it. A null result
// means there is nothing to play, and callers give up quietly because the reason was logged where
// there was one.
Mix_Chunk* MixerBackend::soundFor(const AudioClip& clip, float pitch) {
    if ((clip.samples().empty() && clip.file().empty()) || clip.sampleRate() <= 0 || clip.channels() <= 0)
        return nullptr;
    // Pitch is rounded to hundredths so that near-equal pitches share a copy: 1.234 becomes step
    // 123. Zero and negative pitches become step 1, and anything above 10 becomes step 1000.
    const int step = std::clamp(static_cast<int>(std::lround(pitch * 100)), 1, 1000);
    const std::weak_ptr<const AudioClip> owner = clip.weak_from_this();
    // Sounds of clips that have gone go first. (A clip not held by a shared pointer, as in a
    // test, cannot be watched; its sound is kept by address.)
    const std::weak_ptr<const AudioClip> none;
    // Walks backwards because dropSound erases the entry: only entries already visited move down,
    // so no index is skipped.
    for (size_t i = cache_.size(); i-- > 0;) {
        const Sound& s = *cache_[i];
        // expired() is also true for a weak pointer that never had an owner. Comparing equal to an
        // empty one in both directions singles out that case, so such sounds are not dropped as if
        // their clip had gone.
        const bool unowned = !s.owner.owner_before(none) && !none.owner_before(s.owner);
        if (!unowned && s.owner.expired()) dropSound(i);
    }
    size_t variants = 0;
    for (auto& s : cache_) {
        if (s->clip != &clip) continue;
        if (s->pitchStep == step) {
            // A hit may hold a null chunk, left by a clip that could not be read. Returning it
            // avoids another read and another warning.
            s->lastUse = ++uses_;
            return s->chunk;
        }
        ++variants;
    }
    // Only copies of this clip count. With eight present one is dropped, and the new copy brings
    // the number back to eight.
    if (variants >= kVariantsPerClip) {
        // The pitched copy used longest ago makes room.
        size_t oldest = cache_.size();
        // The value cache_.size() stands for "none found yet", so the first copy of this clip is
        // taken without comparing.
        for (size_t i = 0; i < cache_.size(); ++i)
            if (cache_[i]->clip == &clip && (oldest == cache_.size() || cache_[i]->lastUse < cache_[oldest]->lastUse))
                oldest = i;
        if (oldest < cache_.size()) dropSound(oldest);
    }

    auto sound = std::make_unique<Sound>();
    sound->owner = owner;
    sound->clip = &clip;
    sound->pitchStep = step;
    sound->lastUse = ++uses_;
    // A clip left in its file is read for this copy only; one that cannot be read is kept as
    // silent, so it is said once.
    std::vector<int16_t> read;
    const std::vector<int16_t>* samples = &clip.samples();
    if (!clip.file().empty()) {
        std::string why;
        if (!clip.readSamples(read, why) || read.empty()) {
            log::warn("audio: cannot read clip '", clip.name(), "' (", why.empty() ? "no samples" : why, "); it plays nothing");
            cache_.push_back(std::move(sound));
            return nullptr;
        }
        samples = &read;
    }

    // Played `pitch` times faster: the samples are taken as if recorded at rate x pitch.
    const int fromRate = std::max(1, static_cast<int>(std::lround(clip.sampleRate() * step / 100.0)));
    // For example, a 22050 Hz clip at step 200 is declared as 44100 Hz. On a 44100 Hz device its
    // rate then needs no change, and one second of samples plays in half a second.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), fromRate, format_,
                          static_cast<Uint8>(outChannels_), rate_) < 0) {
        log::warn("audio: cannot convert clip '", clip.name(), "': ", SDL_GetError());
        return nullptr;
    }
    const size_t bytes = samples->size() * sizeof(int16_t);
    // SDL converts in place and may need len_mult times the input on the way, so the full room is
    // allocated before the samples are copied to the front.
    sound->pcm.assign(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(sound->pcm.data(), samples->data(), bytes);
    cvt.buf = sound->pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        log::warn("audio: cannot convert clip '", clip.name(), "': ", SDL_GetError());
        return nullptr;
    }
    // len_cvt is set by the conversion alone; when none was needed, the copied bytes are already
    // the result.
    sound->pcm.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
    sound->pcm.shrink_to_fit();  // the conversion's working room (len_mult times) is not kept
    // The chunk borrows pcm's memory instead of copying it, so pcm must not be resized from here
    // on; that is why it is shrunk first. Moving the unique_ptr into the cache leaves the Sound,
    // and so the buffer, in place.
    sound->chunk = Mix_QuickLoad_RAW(sound->pcm.data(), static_cast<Uint32>(sound->pcm.size()));
    if (!sound->chunk) {
        log::warn("audio: cannot load clip '", clip.name(), "': ", Mix_GetError());
        return nullptr;
    }
    cache_.push_back(std::move(sound));
    return cache_.back()->chunk;
}

// ---------------------------------------------------------------- channels

int MixerBackend::freeChannel() {
    // Starts after the music channel, so a sound effect can never take it. The record of a
    // finished sound does not make a channel busy.
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch)
        if (!Mix_Playing(ch)) return ch;
    // The count doubles from 32 to 64 to 128. All old channels were busy, so the first new one,
    // whose index is the old count, is the one to use.
    if (channels_.size() < static_cast<size_t>(kMaxChannels)) {
        const int first = static_cast<int>(channels_.size());
        const int count = std::min<int>(first * 2, kMaxChannels);
        Mix_AllocateChannels(count);
        channels_.resize(static_cast<size_t>(count));
        if (paused_) Mix_Pause(-1);
        return first;
    }
    // The flag is never reset, so a crowded scene logs this once per backend and not for each
    // dropped sound.
    if (!reportedFull_) {
        reportedFull_ = true;
        log::warn("audio: all ", kMaxChannels, " mixer channels are busy; new sounds are dropped");
    }
    return -1;
}

float MixerBackend::sourceVolume(Handle source) const {
    for (const auto& [h, v] : volumes_)
        if (h == source) return v;
    // A source may have only one-shots and no stored volume; it then counts as full volume.
    return 1;
}

void MixerBackend::applyVolume(int ch) {
    const Channel& c = channels_[static_cast<size_t>(ch)];
    // With a source at 0.5, a one-shot scale of 0.5 and master at 1, the mixer gets 32 of 128.
    Mix_Volume(ch, mixVolume(sourceVolume(c.source) * c.scale * master_));
}

void MixerBackend::start(const AudioSource& source, const AudioClip& clip, float volume, float pitch, int loops,
                         float scale, bool oneShot) {
    // The sound comes before the channel: soundFor may drop cached sounds, which halts their
    // channels and can free one for this request.
    Mix_Chunk* chunk = soundFor(clip, pitch);
    if (!chunk) return;
    const int ch = freeChannel();
    if (ch < 0) return;
    channels_[static_cast<size_t>(ch)] = {source.handle(), scale, oneShot};
    // The volume passed in already includes a one-shot's scale, so applyVolume, which multiplies
    // by it, is not used here.
    Mix_Volume(ch, mixVolume(volume * master_));
    if (Mix_PlayChannel(ch, chunk, loops) < 0) {
        log::warn("audio: cannot play '", clip.name(), "': ", Mix_GetError());
        channels_[static_cast<size_t>(ch)] = {};
        return;
    }
    // A sound started during a pause waits at its beginning until setPaused(false) resumes the
    // channels.
    if (paused_) Mix_Pause(ch);
}

void MixerBackend::play(const AudioSource& source, const AudioClip& clip, float volume, float pitch, bool loop) {
    // The source's earlier clip stops; its one-shots go on.
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.source == source.handle() && !c.oneShot && Mix_Playing(ch)) Mix_HaltChannel(ch);
    }
    // Stores the volume before starting, so later master changes can work from it. One-shots of
    // this source that are still playing follow the new volume too.
    setVolume(source, volume);
    start(source, clip, volume, pitch, loop ? -1 : 0, 1, false);
}

void MixerBackend::playOneShot(const AudioSource& source, const AudioClip& clip, float volume, float pitch) {
    // The one-shot is remembered relative to its source: at volume 0.25 with the source at 0.5 the
    // scale is 0.5, so raising the source to 1 brings the one-shot to 0.5. A silent source gives
    // no ratio, so 1 is used.
    const float base = source.effectiveVolume();
    const float scale = base > 0 ? volume / base : 1;
    start(source, clip, volume, pitch, 0, scale, true);
}

void MixerBackend::stop(const AudioSource& source) {
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch) {
        Channel& c = channels_[static_cast<size_t>(ch)];
        if (c.source != source.handle()) continue;
        if (Mix_Playing(ch)) Mix_HaltChannel(ch);
        // Unlike the halt in play(), this ends one-shots as well and clears the records of sounds
        // already finished, so setMasterVolume no longer visits them.
        c = {};
    }
    volumes_.erase(std::remove_if(volumes_.begin(), volumes_.end(), [&](const auto& p) { return p.first == source.handle(); }),
                   volumes_.end());
}

void MixerBackend::setVolume(const AudioSource& source, float volume) {
    bool found = false;
    for (auto& [h, v] : volumes_)
        if (h == source.handle()) {
            v = volume;
            found = true;
        }
    // The volume is kept even when nothing plays, and stays until stop() forgets it.
    if (!found) volumes_.emplace_back(source.handle(), volume);
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<size_t>(ch)].source == source.handle() && Mix_Playing(ch)) applyVolume(ch);
}

void MixerBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    // Volumes are worked out afresh from the stored factors. Scaling the mixer's current value
    // would add up rounding, and could not bring a sound back from zero.
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<size_t>(ch)].source) applyVolume(ch);
    Mix_Volume(kMusicChannel, mixVolume(musicVolume_ * master_));
    Mix_VolumeMusic(mixVolume(musicVolume_ * master_));
}

void MixerBackend::setPaused(bool paused) {
    // The flag is remembered because the calls below reach only what plays now; start and
    // playMusic consult it for later sounds.
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

// ---------------------------------------------------------------- music

void MixerBackend::playMusic(const AudioClip& clip, float volume, bool loop) {
    // Ends the earlier track on either route, so a stream and a channel 0 chunk never play
    // together.
    stopMusic();
    musicVolume_ = volume;
    if (!clip.file().empty()) {
        // Streamed from its file: a track decoded whole would hold MBs at the device's rate.
        music_ = Mix_LoadMUS(clip.file().string().c_str());
        if (music_) {
            Mix_VolumeMusic(mixVolume(musicVolume_ * master_));
            if (Mix_PlayMusic(music_, loop ? -1 : 0) < 0) {
                log::warn("audio: cannot play the music '", clip.name(), "': ", Mix_GetError());
                // Frees the track and clears music_, so that musicStreamed() does not report a
                // track that never started.
                stopMusic();
                return;
            }
            if (paused_) Mix_PauseMusic();
        } else {
            log::warn("audio: cannot stream the music '", clip.name(), "': ", Mix_GetError());
        }
        return;
    }
    // Music held in memory uses the same cache as the effects, at its normal pitch.
    Mix_Chunk* chunk = soundFor(clip, 1);
    if (!chunk) return;
    Mix_Volume(kMusicChannel, mixVolume(musicVolume_ * master_));
    if (Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) < 0) {
        log::warn("audio: cannot play the music '", clip.name(), "': ", Mix_GetError());
        return;
    }
    if (paused_) Mix_Pause(kMusicChannel);
}

void MixerBackend::stopMusic() {
    // Done even without a stream, since the music may be a chunk on channel 0. A stream is halted
    // before it is freed.
    Mix_HaltChannel(kMusicChannel);
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_Volume(kMusicChannel, mixVolume(musicVolume_ * master_));
    Mix_VolumeMusic(mixVolume(musicVolume_ * master_));
}

// ---------------------------------------------------------------- queries

int MixerBackend::channelsPlaying(const AudioSource& source) const {
    int n = 0;
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<size_t>(ch)].source == source.handle() && Mix_Playing(ch)) ++n;
    return n;
}

int MixerBackend::mixerVolume(const AudioSource& source) const {
    // The first playing channel answers for the source, be it the clip or a one-shot. A volume of
    // -1 asks the mixer without changing anything.
    for (int ch = kMusicChannel + 1; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<size_t>(ch)].source == source.handle() && Mix_Playing(ch)) return Mix_Volume(ch, -1);
    return -1;
}

bool MixerBackend::musicPlaying() const {
    return Mix_Playing(kMusicChannel) != 0 || (music_ && Mix_PlayingMusic() != 0);
}

bool MixerBackend::musicPaused() const {
    return music_ ? Mix_PausedMusic() != 0 : Mix_Paused(kMusicChannel) != 0;
}

// music_ tells which route is in use, and so which of the mixer's two volumes applies.
int MixerBackend::musicMixerVolume() const { return music_ ? Mix_VolumeMusic(-1) : Mix_Volume(kMusicChannel, -1); }

}  // namespace eng
