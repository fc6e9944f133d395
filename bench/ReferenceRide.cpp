/*
 * Turns the rows of a CSV file into equally long arrays of time and power, finding the two columns
 * by their names in the header line.
 */
#include "ReferenceRide.h"

#include "TestData.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <fstream>
#include <sstream>

ReferenceRide readReferenceRide(std::string const& name, double firstTime)
{
    ReferenceRide ride;
    std::ifstream in(testdata::path("fit/reference/" + name));
    std::string line;
    if (!std::getline(in, line))
        return ride;
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string cell; std::getline(names, cell, ',');)
        header.push_back(cell);
    size_t const ts = static_cast<size_t>(std::find(header.begin(), header.end(), "timestamp") - header.begin());
    size_t const pw = static_cast<size_t>(std::find(header.begin(), header.end(), "power") - header.begin());
    auto number = [](std::string const& text) {
        double value = DBL_MAX;
        if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
            return DBL_MAX;
        return value;
    };
    double first = DBL_MAX;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        // Rows are padded because getline yields no cell after a final comma. The extra cell is
        // empty and serves a column not found above, whose index is header.size().
        cells.resize(header.size() + 1);
        double const t = number(cells[ts]);
        if (t == DBL_MAX)
            continue;
        // Set by the first row with a time: from 1000 with firstTime 1 it becomes 999, so 1000 and
        // 1003 turn into 1 and 4.
        if (first == DBL_MAX)
            first = t - firstTime;
        ride.time.push_back(t - first);
        ride.power.push_back(number(cells[pw]));
    }
    return ride;
}
