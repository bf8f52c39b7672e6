/*
 * Keeps one GStreamer pipeline per sounding clip in voices_ and lets bus messages decide when it
 * goes. Started builds the pipeline, hangs a watch on its bus and records a voice. Stopped, an end
 * of stream or an error leads to End, which drops the voice, then stops and releases the pipeline.
 * The watch finds its voice by pipeline pointer, because one source can have several sounds at
 * once.
 */
#include "app/desktop/gst_audio_output.h"

#include <gst/gst.h>

#include <algorithm>

#include "platform/assets/asset_url.h"
#include "platform/engine/log.h"

namespace minihub {

GstAudioOutput::GstAudioOutput(std::filesystem::path contentDir, std::string sink)
    : contentDir_(std::move(contentDir)), sink_(std::move(sink)) {
  // Elements can only be made once GStreamer is initialised; an earlier gst_init by the caller is
  // left as it is.
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
}

GstAudioOutput::~GstAudioOutput() {
  for (Voice& voice : voices_) {
    gst_element_set_state(voice.pipeline, GST_STATE_NULL);
    gst_bus_remove_watch(gst_element_get_bus(voice.pipeline));
    gst_object_unref(voice.pipeline);
  }
}

void GstAudioOutput::Started(const PlayedSound& sound) {
  if (sound.clipPath.empty()) return;
  std::string url = AssetUrl(contentDir_, sound.clipPath);
  if (url.empty()) {
    Log::Warning("Desktop: refused a sound outside the content folder: " + sound.clipPath);
    return;
  }
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  if (!pipeline) {
    Log::Error("Desktop: GStreamer has no playbin; sounds stay silent");
    return;
  }
  g_object_set(pipeline, "uri", url.c_str(), "volume", static_cast<double>(sound.audibleVolume),
               nullptr);
  if (!sink_.empty()) {
    // An unknown sink name yields no element, and playbin then chooses its own sink.
    GstElement* sink = gst_element_factory_make(sink_.c_str(), nullptr);
    if (sink) {
      // With sync off the sink takes buffers without waiting for the clock; sinks that lack the
      // property are left alone.
      if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
        g_object_set(sink, "sync", FALSE, nullptr);
      g_object_set(pipeline, "audio-sink", sink, nullptr);
    }
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  // Messages come from the pipeline's children too: the watch knows which voice it serves.
  struct Watch {
    GstAudioOutput* self;
    GstElement* pipeline;
  };
  gst_bus_add_watch_full(
      bus, G_PRIORITY_DEFAULT,
      [](GstBus*, GstMessage* message, gpointer data) -> gboolean {
        auto* watch = static_cast<Watch*>(data);
        return watch->self->OnMessage(watch->pipeline, message);
      },
      new Watch{this, pipeline}, [](gpointer data) { delete static_cast<Watch*>(data); });
  gst_object_unref(bus);
  // From here the voice holds the pipeline reference, which End gives back.
  voices_.push_back({sound.source, sound.loop, pipeline});
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
}

void GstAudioOutput::Stopped(const std::string& source) {
  // End erases from voices_, so the matches are collected first; erasing inside the loop would
  // invalidate its iterator.
  std::vector<GstElement*> ending;
  for (const Voice& voice : voices_)
    if (voice.source == source) ending.push_back(voice.pipeline);
  for (GstElement* pipeline : ending) End(pipeline);
}

void GstAudioOutput::End(GstElement* pipeline) {
  auto found = std::find_if(voices_.begin(), voices_.end(),
                            [&](const Voice& v) { return v.pipeline == pipeline; });
  if (found == voices_.end()) return;
  voices_.erase(found);
  // GStreamer requires an element to be in the NULL state before its last reference goes.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_remove_watch(bus);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
}

int GstAudioOutput::OnMessage(GstElement* pipeline, GstMessage* message) {
  GstAudioOutput* self = this;
  auto voice = std::find_if(self->voices_.begin(), self->voices_.end(),
                            [&](const Voice& v) { return v.pipeline == pipeline; });
  if (voice == self->voices_.end()) return G_SOURCE_CONTINUE;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      if (voice->loop) {
        // The flushing seek to 0 clears the end-of-stream state, so the same pipeline plays on and
        // its voice stays counted in playing().
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
        return G_SOURCE_CONTINUE;
      }
      // This erases the voice, so the iterator must not be read afterwards.
      self->End(pipeline);  // removes this watch
      return G_SOURCE_CONTINUE;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      Log::Warning("Desktop: a sound could not play: " +
                   std::string(error ? error->message : "unknown error"));
      if (error) g_error_free(error);
      self->End(pipeline);  // removes this watch
      return G_SOURCE_CONTINUE;
    }
    default:
      return G_SOURCE_CONTINUE;
  }
}

}  // namespace minihub
