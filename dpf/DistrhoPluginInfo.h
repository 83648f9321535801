// What DPF needs to know of the plug-in at build time.
#pragma once

#define DISTRHO_PLUGIN_NAME "VantrelFx"
#define DISTRHO_PLUGIN_URI "urn:qorva:vantrelfx:dpf"
#define DISTRHO_PLUGIN_CLAP_ID "com.qorva.vantrelfx"
#define DISTRHO_PLUGIN_CLAP_FEATURES "audio-effect", "delay", "reverb", "stereo"
#define DISTRHO_PLUGIN_LV2_CATEGORY "lv2:DelayPlugin"

// The editor is JUCE's, in a window of its own that DPF embeds in the host's.
#define DISTRHO_PLUGIN_HAS_UI 1
#define DISTRHO_PLUGIN_HAS_EXTERNAL_UI 1
#define DISTRHO_PLUGIN_HAS_EMBED_UI 1
#define DISTRHO_UI_USER_RESIZABLE 0
#define DISTRHO_UI_DEFAULT_WIDTH 1240
#define DISTRHO_UI_DEFAULT_HEIGHT 640
#define DISTRHO_PLUGIN_IS_RT_SAFE 1
#define DISTRHO_PLUGIN_NUM_INPUTS 2
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2
#define DISTRHO_PLUGIN_WANT_TIMEPOS 1
#define DISTRHO_PLUGIN_WANT_STATE 1
#define DISTRHO_PLUGIN_WANT_FULL_STATE 1

// The tail a CLAP host is told, as the VST3 tells its host: the four seconds
// of input the echo and the cloud can still be playing back.
#define DISTRHO_PLUGIN_CLAP_TAIL_SECONDS 4.0
