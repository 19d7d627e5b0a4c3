// content_census: prints the census of the content that `intro` plays.
#include "tools/census/census.h"

#include <cstdio>

int main() {
    std::fputs(FormatCensus(TakeCensus(Content)).c_str(), stdout);
    return 0;
}
