// The translation table at scale: a 100,000-row table file of the four text
// fields, opened from disk, and Locate on its three key fields as the
// translation manager searches it (ASCII case ignored).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"

using namespace vel::platform;

namespace {

constexpr int RowCount = 100000;
const char* const Keys = "TranTypeKind;TypeName;Indent";
const char* const Kinds[] = {"ENUM", "SET", "CLASS", "CLASSVALUE", "PROPNAME", "COMPNAME", "EVENT"};

std::string Kind(int I) { return Kinds[I % 7]; }
std::string TypeName(int I) { return "TType" + std::to_string(I % 997); }
std::string Ident(int I) { return "Identifier" + std::to_string(I); }

/// The table file, written once per process into a scratch directory.
class TTableFile {
 public:
  TTableFile() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "bench-table-XXXXXX").string();
    Dir = mkdtemp(Tmpl.data());
    Name = Dir + "/table.xml";
    TClientDataSet D(nullptr);
    for (const char* F : {"TranTypeKind", "TypeName", "Indent", "CnLabel"}) D.FieldDefs()->Add(F, ftString, 10);
    D.CreateDataSet();
    for (int I = 0; I < RowCount; ++I) {
      D.Append();
      D.Fields()->Fields(0)->SetAsString(Kind(I));
      D.Fields()->Fields(1)->SetAsString(TypeName(I));
      D.Fields()->Fields(2)->SetAsString(Ident(I));
      D.Fields()->Fields(3)->SetAsString("显示标签" + std::to_string(I));
      D.Post();
    }
    D.SaveToFile(Name);
    Bytes = std::filesystem::file_size(Name);
  }
  ~TTableFile() { std::filesystem::remove_all(Dir); }

  std::string Dir, Name;
  std::uintmax_t Bytes = 0;
};

const TTableFile& Table() {
  static const TTableFile File;
  return File;
}

/// Keys spread over the table, in letter cases other than the table's.
std::vector<std::vector<std::string>> SearchKeys(bool Present) {
  std::vector<std::vector<std::string>> Result;
  for (int I = 0; I < 1024; ++I) {
    const int Row = int((std::uint64_t(I) * 2654435761u) % RowCount);
    Result.push_back({LowerCase(Kind(Row)), UpperCase(TypeName(Row)), Present ? Ident(Row) : Ident(Row) + "x"});
  }
  return Result;
}

void BM_OpenTable(benchmark::State& State) {
  const TTableFile& File = Table();
  for (auto _ : State) {
    State.PauseTiming();
    auto D = std::make_unique<TClientDataSet>(nullptr);
    D->SetFileName(File.Name);
    State.ResumeTiming();
    D->Open();
    benchmark::DoNotOptimize(D->RecordCount());
    State.PauseTiming();
    D.reset();
    State.ResumeTiming();
  }
  State.counters["rows"] = RowCount;
  State.counters["MB"] = double(File.Bytes) / 1e6;
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A search on the three key fields of an open table whose index exists.
void Locate(benchmark::State& State, bool Present) {
  TClientDataSet D(nullptr);
  D.SetFileName(Table().Name);
  D.Open();
  const auto Search = SearchKeys(Present);
  D.Locate(Keys, Search[0], {loCaseInsensitive});
  std::size_t I = 0;
  for (auto _ : State) {
    const bool Found = D.Locate(Keys, Search[I++ & 1023], {loCaseInsensitive});
    if (Found != Present) State.SkipWithError("wrong result");
    benchmark::DoNotOptimize(D.FieldByName("CnLabel")->AsString());
  }
}
void BM_LocateThreeFields(benchmark::State& State) { Locate(State, true); }
void BM_LocateThreeFieldsMiss(benchmark::State& State) { Locate(State, false); }
BENCHMARK(BM_LocateThreeFields)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocateThreeFieldsMiss)->Unit(benchmark::kMicrosecond);

/// The first search on a freshly opened table, which builds the index of its key fields.
void BM_LocateFirstUse(benchmark::State& State) {
  TClientDataSet D(nullptr);
  D.SetFileName(Table().Name);
  const auto Search = SearchKeys(true);
  for (auto _ : State) {
    State.PauseTiming();
    D.Close();
    D.Open();
    State.ResumeTiming();
    benchmark::DoNotOptimize(D.Locate(Keys, Search[1], {loCaseInsensitive}));
  }
}
BENCHMARK(BM_LocateFirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
