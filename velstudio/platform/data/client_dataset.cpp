#include "velstudio/platform/data/client_dataset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "velstudio/platform/data/data_packet_p.h"
#include "velstudio/platform/rtl/publish.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TClientDataSet, "DBClient");

void TClientDataSet::VelPublish(TPublisher& P) {
  P.Property("FileName", &TClientDataSet::FileName, &TClientDataSet::SetFileName);
  P.Property("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions).Default(TFilterOptions{});
}

namespace {

std::string Quoted(const std::string& FileName) { return "\"" + FileName + "\""; }

std::string ReadWholeStream(TStream& Stream) {
  std::string Data(std::size_t(std::max<std::int64_t>(0, Stream.Size() - Stream.Position())), '\0');
  if (!Data.empty()) Stream.ReadBuffer(Data.data(), std::int64_t(Data.size()));
  return Data;
}

detail::TDataPacket ReadPacketFile(const std::string& FileName) {
  std::string Data;
  try {
    TFileStream File(FileName, fmOpenRead);
    Data = ReadWholeStream(File);
  } catch (const EStreamError& E) {
    throw EDatabaseError(E.Message());
  }
  return detail::ReadDataPacket(std::move(Data), Quoted(FileName));
}

[[noreturn]] void FailWrite(const std::string& FileName, int Error) {
  throw EDatabaseError("Cannot write " + Quoted(FileName) + ": " + std::strerror(Error));
}

/// Replaces the file Name by Data: the bytes go to a new file beside it,
/// which then takes its place, so a failure leaves the old file whole. A
/// symbolic link is written through; an existing file's permissions stay.
void ReplaceFile(const std::string& Name, const std::string& Data) {
  std::error_code Ec;
  std::filesystem::path Target(Name);
  if (std::filesystem::is_symlink(Target, Ec)) {
    std::filesystem::path Resolved = std::filesystem::weakly_canonical(Target, Ec);
    if (!Ec) Target = Resolved;
  }
  struct stat Old {};
  const bool Exists = ::stat(Target.c_str(), &Old) == 0;
  if (Exists && S_ISDIR(Old.st_mode)) FailWrite(Name, EISDIR);
  if (Exists && ::access(Target.c_str(), W_OK) != 0) FailWrite(Name, errno);
  std::string Temp;
  int Fd = -1;
  for (int Attempt = 0; Fd < 0 && Attempt < 100; ++Attempt) {
    Temp = Target.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Attempt);
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && errno != EEXIST) FailWrite(Name, errno);
  }
  if (Fd < 0) FailWrite(Name, EEXIST);
  int Error = 0;
  for (std::size_t Done = 0; Done < Data.size() && Error == 0;) {
    const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
    if (N < 0 && errno != EINTR) Error = errno;
    if (N > 0) Done += std::size_t(N);
  }
  if (Error == 0 && Exists && ::fchmod(Fd, Old.st_mode & 07777) != 0) Error = errno;
  if (::close(Fd) != 0 && Error == 0) Error = errno;
  if (Error == 0 && std::rename(Temp.c_str(), Target.c_str()) != 0) Error = errno;
  if (Error != 0) {
    ::unlink(Temp.c_str());
    FailWrite(Name, Error);
  }
}

}  // namespace

// ------------------------------------------------------------------ key index

/// The first row of each key of one set of key fields, compared exactly or
/// without regard to ASCII case.
class TClientDataSet::TKeyIndex {
 public:
  TKeyIndex(std::vector<int> AFields, bool ANoCase) : Fields(std::move(AFields)), NoCase(ANoCase) {}

  /// Adds row Row of Cells (FieldCount texts a row) unless an earlier row has its key.
  void Add(const std::vector<std::string>& Cells, int FieldCount, int Row) {
    std::string Key;
    for (int F : Fields) AppendKey(Key, Cells[std::size_t(Row) * FieldCount + F]);
    First.try_emplace(std::move(Key), Row);
  }

  int Find(const std::vector<std::string>& Values) const {
    Probe.clear();
    for (const std::string& V : Values) AppendKey(Probe, V);
    const auto It = First.find(Probe);
    return It == First.end() ? -1 : It->second;
  }

  const std::vector<int> Fields;
  const bool NoCase;

 private:
  // Each value with its length before it, so that no two keys run together.
  void AppendKey(std::string& Key, const std::string& Value) const {
    const std::uint32_t Len = std::uint32_t(Value.size());
    Key.append(reinterpret_cast<const char*>(&Len), sizeof Len);
    if (!NoCase) {
      Key += Value;
      return;
    }
    for (char C : Value) Key.push_back(C >= 'A' && C <= 'Z' ? char(C + ('a' - 'A')) : C);
  }

  std::unordered_map<std::string, int> First;
  mutable std::string Probe;
};

// ------------------------------------------------------------- TClientDataSet

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::InternalOpen() {
  std::unique_ptr<detail::TDataPacket> Packet = std::move(FPending);
  if (!Packet) {
    if (Trim(FFileName).empty()) DatabaseError("No file name to open: set FileName first", this);
    Packet = std::make_unique<detail::TDataPacket>(ReadPacketFile(FFileName));
  }
  TFieldDefs Defs(nullptr);
  for (detail::TPacketField& F : Packet->Fields)
    Defs.Add(F.Name, F.DataType, F.Size)->SetPacketAttributes(std::move(F.Attributes));
  FieldDefs()->Assign(Defs);
  FCells = std::move(Packet->Cells);
  FRecordCount = Packet->RecordCount;
  FParams = std::move(Packet->Params);
  FIndexes.clear();
}

void TClientDataSet::InternalClose() {
  FCells = {};
  FRecordCount = 0;
  FParams.clear();
  FIndexes.clear();
}

const std::string& TClientDataSet::InternalCellText(int Row, int Field) const {
  return FCells[std::size_t(Row) * FieldCount() + Field];
}

void TClientDataSet::InternalPost(int Row, const std::vector<std::string>& Values) {
  const int N = FieldCount();
  if (Row < 0) {
    FCells.insert(FCells.end(), Values.begin(), Values.end());
    ++FRecordCount;
    // Later rows never displace an earlier row's key, so the indexes stay true.
    for (auto& Index : FIndexes) Index->Add(FCells, N, FRecordCount - 1);
  } else {
    std::copy(Values.begin(), Values.end(), FCells.begin() + std::ptrdiff_t(Row) * N);
    FIndexes.clear();
  }
}

int TClientDataSet::LocateRecord(const std::vector<int>& Fields, const std::vector<std::string>& Values,
                                 TLocateOptions Options) const {
  if (Options.Contains(loPartialKey)) return TDataSet::LocateRecord(Fields, Values, Options);
  const bool NoCase = Options.Contains(loCaseInsensitive);
  for (const auto& Index : FIndexes)
    if (Index->NoCase == NoCase && Index->Fields == Fields) return Index->Find(Values);
  auto Index = std::make_unique<TKeyIndex>(Fields, NoCase);
  for (int Row = 0; Row < FRecordCount; ++Row) Index->Add(FCells, FieldCount(), Row);
  FIndexes.push_back(std::move(Index));
  return FIndexes.back()->Find(Values);
}

void TClientDataSet::OpenPacket(std::unique_ptr<detail::TDataPacket> APacket) {
  Close();
  FPending = std::move(APacket);
  try {
    Open();
  } catch (...) {
    FPending.reset();
    throw;
  }
}

void TClientDataSet::CreateDataSet() {
  if (FieldDefs()->Count() == 0) DatabaseError("No fields defined", this);
  auto Packet = std::make_unique<detail::TDataPacket>();
  for (int I = 0; I < FieldDefs()->Count(); ++I) {
    const TFieldDef* D = FieldDefs()->Items(I);
    Packet->Fields.push_back({D->Name(), D->DataType(), D->Size(), D->PacketAttributes()});
  }
  OpenPacket(std::move(Packet));
}

void TClientDataSet::LoadFromFile(const std::string& AFileName) {
  OpenPacket(std::make_unique<detail::TDataPacket>(ReadPacketFile(AFileName)));
}

void TClientDataSet::LoadFromStream(TStream* Stream) {
  OpenPacket(std::make_unique<detail::TDataPacket>(detail::ReadDataPacket(ReadWholeStream(*Stream), "the stream")));
}

std::string TClientDataSet::PacketText(const std::string& Target) {
  CheckActive();
  CheckBrowseMode();
  std::vector<detail::TPacketField> Fields;
  for (int I = 0; I < FieldDefs()->Count(); ++I) {
    const TFieldDef* D = FieldDefs()->Items(I);
    Fields.push_back({D->Name(), D->DataType(), D->Size(), D->PacketAttributes()});
  }
  return detail::WriteDataPacket(Fields, FParams, FCells, FRecordCount, Target);
}

void TClientDataSet::SaveToFile(const std::string& AFileName) {
  const std::string Name = AFileName.empty() ? FFileName : AFileName;
  if (Trim(Name).empty()) DatabaseError("No file name to save to", this);
  ReplaceFile(Name, PacketText(Quoted(Name)));
}

void TClientDataSet::SaveToStream(TStream* Stream) {
  const std::string Text = PacketText("the stream");
  Stream->WriteBuffer(Text.data(), std::int64_t(Text.size()));
}

}  // namespace vel::platform
