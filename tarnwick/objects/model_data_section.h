#pragma once

#include <cstdio>
#include <string>

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Model data (section type 0x2B): each model is copied to an MDL file beside
// the XML output and named in a ModelData element.
class ModelDataSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  ~ModelDataSection() override;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;

 private:
  // Writes the model of one index entry. False ends the subsection.
  bool ExtractModel(const ByteView& data, const ByteView& entry);
  // Closes modelFile; false when a write of it failed.
  bool CloseModelFile();

  FILE* modelFile = nullptr;  // the MDL file being written
  std::string modelFileBase;  // ModelFileBase of the run's output, once known
};

// The XML output name made absolute against the current directory (links are
// not resolved) and cut before the extension of its last component: a "." at
// the start of the file name is no extension, and a name without one is kept
// whole, so the MDL files always land beside the XML file.
std::string ModelFileBase(const std::string& outputName);

// "<base>_NN.mdl", two digits at least.
std::string ModelFileName(const std::string& base, int number);

}  // namespace tarnwick
