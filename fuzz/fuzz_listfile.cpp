// Reads arbitrary bytes as a function-list file, saves the result over them and reads that
// again. Besides crashes and sanitizer reports it stops on: an exception outside the program's
// family, and a second reading that gives other functions or parameters than the first.
#include "expr/TreeParser.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/ListFileText.h"
#include "graph/model/ParameterHost.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The graph's part: two evaluators whose cells the parameters write.
class THost : public TParameterHost {
public:
    long double* SetParameter(int Which, const std::string& Name, long double Value) override {
        return (Which == 0 ? Parser : ParserY).SetVariable(Name, Value);
    }
    void RemoveParameter(const std::string& Name) override {
        Parser.RemoveVariable(Name);
        ParserY.RemoveVariable(Name);
    }
    void NotifyParametersChanged(bool) override {}

    TTreeParser Parser;
    TTreeParser ParserY;
};

// What a list holds as the file stores it: the entry texts of the functions and parameters.
struct TLoaded {
    THost Host;
    TSeries Series;
    TParameterList Parameters{Host};

    void Load(const std::string& Bytes) {
        try {
            LoadFunctionListText(DecodeListBytes(Bytes), "fuzz.ini", Series, Parameters);
        } catch (const Exception&) {
            // a full series or a name that is no identifier: what was read stays
        }
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < Series.Count(); ++i)
            entries.push_back(FunctionEntryText(Series.GetItem(i)));
        for (int j = 0; j < Parameters.Count(); ++j)
            entries.push_back(Parameters.ParamToText(Parameters.Item(j)));
        return entries;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TLoaded first;
    first.Load(bytes);

    const TListFileText file = DecodeListBytes(bytes);
    const std::string saved =
        EncodeListText(FunctionListText(file.Text, first.Series, first.Parameters), file.Encoding);
    TLoaded second;
    second.Load(saved);
    Check(second.Entries() == first.Entries());

    // Saving what was read back changes nothing more.
    const TListFileText again = DecodeListBytes(saved);
    Check(EncodeListText(FunctionListText(again.Text, second.Series, second.Parameters),
                         again.Encoding) == saved);
    return 0;
}
