// The synthesised instruments of our music: each one a tracker instrument
// with its sample, loop, envelope, vibrato and tuning.
#pragma once

#include "audio/xm.h"

namespace assetgen::instruments {

// Sustained voices (looped, released with a key off).
xm::Instrument Strings();    // a soft ensemble pad of detuned saws
xm::Instrument Choir();      // "aah" voices: saws through vowel formants
xm::Instrument Recorder();   // a breathy wooden flute for melodies
xm::Instrument Brass();      // a warm brass section
xm::Instrument Organ();      // a small church organ
xm::Instrument Bass();       // a round fingered bass
xm::Instrument SynthBass();  // a firmer bass for the battle

// Plucked and struck voices (one-shot).
xm::Instrument Lute();
xm::Instrument Pizzicato();
xm::Instrument Marimba();
xm::Instrument Glockenspiel();
xm::Instrument Harp();

// Drums (played at C-4, MIDI 60, for their natural pitch).
xm::Instrument Kick();
xm::Instrument Snare();
xm::Instrument SnareRoll();  // a softer snare for rolls and ghost notes
xm::Instrument HatClosed();
xm::Instrument HatOpen();
xm::Instrument Crash();
xm::Instrument Tom();
xm::Instrument Timpani();  // tuned: plays at its note
xm::Instrument WarDrum();
xm::Instrument Shaker();
xm::Instrument Rim();

}  // namespace assetgen::instruments
