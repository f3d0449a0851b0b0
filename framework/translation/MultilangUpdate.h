#pragma once
// The two batch operations between the per-form translation files and the
// lexicons of the current language, both with the framework's progress
// window (its Cancel stops them between two files):
// - GenerateLexicon learns the generated lexicon "Multilang/RO/Lexicon_" +
//   language + ".FDS" from finished translations: every source text of the
//   form files in "Multilang/RO" paired with the translation stored under the
//   same key and kind in the language's folder. The lexicon is rebuilt from
//   scratch; a cancelled run leaves it as it was.
// - UpdateMultilanguage rewrites every form file of the language from its
//   "RO" counterpart: each text translated by the generated lexicon merged
//   with the local lexicon ("Multilang/RO/LexiconLocal_" + language), else by
//   the translation the old file had for the same key and kind, else kept as
//   the source text. Rows only in the old file are dropped. The lexicon files
//   are not changed.
// Both do nothing for "RO". A folder they cannot write to is named once and
// nothing is changed; a form file that cannot be read or written is named in
// an error message and the others are done.

// Asks "Refaci lexiconul?" first; anything but Yes changes nothing.
void GenerateLexicon();
// Which form files UpdateMultilanguage writes.
enum class TMultilangFiles {
    All,
    // Only the files the language lacks: none that exists is rewritten, so a
    // translator's own rows are never dropped behind their back.
    Missing,
};

// True when the update ran to its end or was cancelled; false for "RO"
// (nothing done) and when it failed: the language's folder could not be
// written, a lexicon or a form file could not be read or written.
bool UpdateMultilanguage(TMultilangFiles Files = TMultilangFiles::All);
