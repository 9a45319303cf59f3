#pragma once
namespace eng {
// Describes AudioSource to the inspector and makes the clip library the source of clip names;
// call once at start-up, before content is loaded.
void registerAudioTypes();
}  // namespace eng
