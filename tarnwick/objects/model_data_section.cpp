#include "tarnwick/objects/model_data_section.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/program.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

namespace {

// ModelIndexEntry: 24 bytes, `count` of them at the start of the subsection.
constexpr size_t kIndexEntrySize = 24;
constexpr size_t kEntryGuid = 0x00;         // 16 bytes
constexpr size_t kEntryModelOffset = 0x10;  // u32, from the start of the subsection data
constexpr size_t kEntryModelSize = 0x14;    // u32, the whole MDL file

// The RIFF container of a model.
constexpr uint32_t kRiffTag = 0x46464952;  // "RIFF" read as a little-endian u32
constexpr size_t kRiffHeadSize = 8;        // tag and RIFF size
constexpr size_t kRiffSize = 0x04;         // u32, model size - 8
constexpr size_t kFirstChunkLength = 0x10; // u32 L1
constexpr size_t kFirstChunkData = 0x14;
constexpr size_t kChunkHeadSize = 8;       // id and length
constexpr size_t kGuidSize = 16;

// Chunk lengths are rounded down to a multiple of 4 when chunks are skipped.
size_t Rounded(uint32_t length) { return size_t{length} & ~size_t{3}; }

}  // namespace

std::string ModelFileBase(const std::string& outputName) {
  std::string path = FullPath(outputName);
  size_t nameStart = path.find_last_of("/\\");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > nameStart) path.resize(dot);
  return path;
}

std::string ModelFileName(const std::string& base, int number) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_%02d.mdl", number);
  return base + suffix;
}

ModelDataSection::~ModelDataSection() { CloseModelFile(); }

bool ModelDataSection::CloseModelFile() {
  if (!modelFile) return true;
  bool ok = std::fclose(modelFile) == 0;
  modelFile = nullptr;
  return ok;
}

// The index entries are handled in order until one of them fails; an entry
// or a model that does not lie inside the subsection is reported and ends it.
void ModelDataSection::DisassembleSubsection(uint32_t, uint32_t count, uint32_t offset, uint32_t size) {
  if (count == 0) return;
  if (modelFileBase.empty()) modelFileBase = ModelFileBase(run.OutputName);
  ByteView data = SubsectionData(offset, size);
  for (uint32_t k = 0; k < count; ++k) {
    size_t at = size_t{k} * kIndexEntrySize;
    auto entry = data.sub(at, kIndexEntrySize);
    if (!entry) {
      ReportDamage(run, "model index entry", data.fileOffset() + at);
      return;
    }
    if (!ExtractModel(data, *entry)) return;
  }
}

bool ModelDataSection::ExtractModel(const ByteView& data, const ByteView& entry) {
  uint32_t modelOffset = entry.u32(kEntryModelOffset);
  uint32_t modelSize = entry.u32(kEntryModelSize);
  auto model = data.sub(modelOffset, modelSize);
  if (!model || modelSize < kRiffHeadSize) {
    ReportDamage(run, "model", data.fileOffset() + modelOffset);
    return false;
  }
  // A model that shares bytes with one written before is not written again.
  if (!run.DecodedModels.Claim(model->fileOffset(), model->size())) {
    ReportDamage(run, "model", model->fileOffset());
    return true;
  }

  // Every number is tried once per run, so no MDL file replaces another.
  std::string fileName = ModelFileName(modelFileBase, run.NextModelNumber++);
  // Never overwrite the file being read (or the XML file) with a model.
  if (SameFile(fileName, run.InputName) || SameFile(fileName, run.OutputName) ||
      !(modelFile = std::fopen(fileName.c_str(), "wb"))) {
    WriteMessage(run, 8, fileName);
    return false;
  }

  std::string guidText = FormatGuid(entry, kEntryGuid);
  if (model->u32(0) != kRiffTag) {
    CloseModelFile();
    WriteMessage(run, 30, guidText);
    return false;
  }
  if (model->u32(kRiffSize) != modelSize - kRiffHeadSize) {
    CloseModelFile();
    WriteMessage(run, 31, guidText);
    return false;
  }

  // Chunk walk: skip the first chunk; the second chunk's data begin with the
  // model's own GUID; the third chunk's data are its name.
  auto firstLength = model->getU32(kFirstChunkLength);
  size_t second = kFirstChunkData + (firstLength ? Rounded(*firstLength) : 0);
  auto secondLength = model->getU32(second + 4);
  size_t guidAt = second + kChunkHeadSize;
  size_t third = guidAt + (secondLength ? Rounded(*secondLength) : 0);
  if (!firstLength || !secondLength || !model->has(guidAt, kGuidSize) || !model->has(third, kChunkHeadSize)) {
    CloseModelFile();
    ReportDamage(run, "model", model->fileOffset());
    return false;
  }
  std::string_view modelName = model->cstr(third + kChunkHeadSize);

  struct stat info {};
  bool regular = fstat(fileno(modelFile), &info) == 0 && S_ISREG(info.st_mode);
  bool written = std::fwrite(model->data(), 1, model->size(), modelFile) == model->size();
  if (!CloseModelFile() || !written) {
    // A file cut short is not left behind under the model's name.
    if (regular) std::remove(fileName.c_str());
    std::fprintf(run.Stderr, "Error: unable to write output file %s\n", fileName.c_str());
    std::fflush(run.Stderr);
    return false;
  }

  XmlFile& out = run.XmlOut;
  WriteFormatted(out, "\n<!-- GUID %s -->\n", GuidText(*model, guidAt).view());
  WriteFormatted(out, "<!-- %s -->\n\n", CommentSafe(modelName).c_str());
  WriteText(out, "<ModelData\n");
  WriteFormatted(out, "  sourceFile=\"%s\"\n", EscapeAttribute(fileName).c_str());
  WriteText(out, "  fileOffset=\"0\"/>\n");
  return true;
}

}  // namespace tarnwick
