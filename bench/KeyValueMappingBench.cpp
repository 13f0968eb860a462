// Mapping a maintenance history answer onto row objects, beside decoding the same bytes
// alone and beside the vectorised parser's own document parse of them (the floor: the
// least a decoder of this text does, with no tree of our own built), in one program. The
// ratios are printed last, from the medians when repeated:
//   bench_KeyValueMappingBench --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
#include "Platform/Core/Value.h"
#include "Util/NSObject+PWKeyValue.h"
#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

namespace {

// The fields of one row of the maintenance history, as the server sends them.
struct HistoryRow {
    Value orderNo;
    Value reportId;
    Value vin;
    Value brandName;
    Value remark;
    Value createTime;
    float price = 0;
    int32_t state = 0;
    // The generated answer sends this one as a quoted string ("0" to "2") while state arrives as a
    // bare number, so filling this field takes a conversion from text.
    int32_t orderStatus = 0;
    int64_t userId = 0;
    bool isRead = false;

    // Pairs each JSON key with the member it fills. The table is built on the first call and
    // handed out by reference afterwards, so its construction is not repeated per row.
    static const PropertyTable<HistoryRow>& propertyTable() {
        static const PropertyTable<HistoryRow> table{
            {"orderNo", &HistoryRow::orderNo},
            {"reportId", &HistoryRow::reportId},
            {"vin", &HistoryRow::vin},
            {"brandName", &HistoryRow::brandName},
            {"remark", &HistoryRow::remark},
            {"createTime", &HistoryRow::createTime},
            {"price", &HistoryRow::price},
            {"state", &HistoryRow::state},
            {"orderStatus", &HistoryRow::orderStatus},
            {"userId", &HistoryRow::userId},
            {"isRead", &HistoryRow::isRead},
        };
        return table;
    }
};

// Builds the answer as text, with "total" equal to the number of rows. Zero rows still give
// well-formed JSON with an empty list.
std::string historyAnswer(int rows) {
    std::string text =
        R"({"code":"0000","msg":"查询成功","data":{"total":)" + std::to_string(rows) + R"(,"list":[)";
    for (int i = 0; i < rows; ++i) {
        // The comma goes before each row but the first, because JSON allows none after the last.
        if (i)
            text += ',';
        std::string n = std::to_string(i);
        // Row 5, for example, gets reportId "880005", a vin ending in 100005, price 35.5 (30 + 5 %
        // 20, then the literal .5), state 1, orderStatus "2" and isRead true.
        text += R"({"orderNo":"WB2015061812)" + n + R"(","reportId":")" + std::to_string(880000 + i) +
                R"(","vin":"LSVAG2180E2)" + std::to_string(100000 + i) +
                R"(","brandName":"大众","remark":"记录齐全)" + n +
                R"(","createTime":"2015-06-18 16:59:59","price":)" + std::to_string(30 + i % 20) +
                R"(.5,"state":)" + std::to_string(i % 4) + R"(,"orderStatus":")" + std::to_string(i % 3) +
                R"(","userId":10086,"isRead":)" + (i % 2 ? "true" : "false") + R"(})";
    }
    text += "]}}";
    return text;
}

// The list of rows inside the decoded answer, in place.
const Value::Json& rowsOf(const Value& answer) {
    // Static because the function returns a reference to it when "data" or "list" is missing.
    static const Value::Json none;
    const auto& json = answer.json();
    auto data = json.find("data");
    if (data == json.end())
        return none;
    auto list = data->find("list");
    // The result refers into the decoded answer, so the caller must keep that Value alive while
    // using the rows.
    return list == data->end() ? none : *list;
}

// Built once and shared, so the decoders all read identical bytes. DecodeAndMapRows checks for the
// same 1000 rows; change both together.
const std::string& answer() {
    static const std::string text = historyAnswer(1000);
    return text;
}

void DecodeWithNlohmannAlone(benchmark::State& state) {
    for (auto _ : state) {
        // The tree is destroyed at the end of each pass, so the measured time includes freeing it.
        auto json = nlohmann::ordered_json::parse(answer());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer().size()));
}
// The reporter divides times in their display units, so both sides of a ratio need the same unit.
BENCHMARK(DecodeWithNlohmannAlone)->Unit(benchmark::kMicrosecond);

// One parser kept for the whole run, as the decoder keeps one per thread.
void ParseWithSimdjsonDom(benchmark::State& state) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // Only a view into the parser's own document, which the next parse overwrites.
        simdjson::dom::element root;
        // The parser may first copy the text into a padded buffer of its own; that copy counts
        // towards the time.
        if (parser.parse(answer().data(), answer().size()).get(root) != simdjson::SUCCESS)
            state.SkipWithError("the answer is not JSON");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer().size()));
}
BENCHMARK(ParseWithSimdjsonDom)->Unit(benchmark::kMicrosecond);

void DecodeAsValue(benchmark::State& state) {
    for (auto _ : state) {
        auto value = Value::parse(answer());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer().size()));
}
BENCHMARK(DecodeAsValue)->Unit(benchmark::kMicrosecond);

void DecodeAndMapRows(benchmark::State& state) {
    for (auto _ : state) {
        auto value = Value::parse(answer());
        auto rows = PWKeyValue::objectArrayWithKeyValuesArray<HistoryRow>(rowsOf(*value));
        // Keeps a mapping that drops rows from passing as a fast one.
        if (!rows || rows->size() != 1000)
            state.SkipWithError("mapping lost rows");
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer().size()));
}
BENCHMARK(DecodeAndMapRows)->Unit(benchmark::kMicrosecond);

void MapRowsOnly(benchmark::State& state) {
    // Decoded before the loop so that only mapping is timed. It must outlive the loop, since
    // rowsValue refers into it.
    auto value = Value::parse(answer());
    const auto& rowsValue = rowsOf(*value);
    for (auto _ : state) {
        auto rows = PWKeyValue::objectArrayWithKeyValuesArray<HistoryRow>(rowsValue);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(MapRowsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

void AnswerSize(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(answer().size());
    state.counters["bytes"] = static_cast<double>(answer().size());
}
// The size is constant, so one pass is enough.
BENCHMARK(AnswerSize)->Iterations(1);

int main(int argc, char** argv) {
    // The names must match the benchmark functions exactly: a ratio with a side that is misspelt
    // or filtered out is silently left out. Goals are only printed and do not affect the exit
    // status.
    return runBenchmarksWithRatios(argc, argv, [](const MedianReporter& reporter) {
        reporter.printRatio("decode and map / the vectorised parser's document parse alone", "DecodeAndMapRows",
                            "ParseWithSimdjsonDom", 5);
        reporter.printRatio("decode as Value / the vectorised parser's document parse alone", "DecodeAsValue",
                            "ParseWithSimdjsonDom");
        reporter.printRatio("decode and map / the JSON library's parse alone", "DecodeAndMapRows",
                            "DecodeWithNlohmannAlone", 1.3);
        reporter.printRatio("decode as Value / the JSON library's parse alone", "DecodeAsValue",
                            "DecodeWithNlohmannAlone");
    });
}
