// What a file that is no PRAY file is, where its first bytes tell: the
// files a player drops by mistake in place of an exported creature.
#ifndef PRAY_RESURRECT_PARSERS_FOREIGN_FILE_H_
#define PRAY_RESURRECT_PARSERS_FOREIGN_FILE_H_

#include "bytes.h"

enum class ForeignFile {
  /// Nothing its first bytes tell.
  Unknown,
  /// A .zip archive, as creature-sharing sites hand out exports.
  Zip,
  /// An export of Creatures 1 or 2 (.exp): an MFC archive whose first
  /// object is of the class Creature. Those games' creatures are no PRAY
  /// files.
  OldGameExport,
  /// A genome (.gen) of Creatures 3 or Docking Station, "dna3": a
  /// creature's genes, not a creature.
  Genome,
};

/// What `file`, which does not begin as a PRAY file, is.
ForeignFile foreign_file_of(ByteView file);

#endif  // PRAY_RESURRECT_PARSERS_FOREIGN_FILE_H_
