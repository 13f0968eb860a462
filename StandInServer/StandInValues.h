#pragma once

#include "StandInServer/StandInTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// Small readers and formatters the stand-in application's areas share. Fixture values
// may be written as a text or a number, so the readers accept both.
namespace StandInValues {

inline constexpr const char* kDone = "操作成功";

// Reads a value that may be written as a text or a number; empty when absent.
inline std::string text(const StandInJson& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<long long>());
    if (it->is_number())
        return it->dump();
    return {};
}

inline double number(const StandInJson& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        try {
            return std::stod(it->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// A whole number field such as an id; values outside the range of long long read as 0.
inline long long integer(const StandInJson& object, const char* key) {
    double value = number(object, key);
    if (!std::isfinite(value) || value < -9.2e18 || value > 9.2e18)
        return 0;
    return static_cast<long long>(value);
}

inline const StandInJson& member(const StandInJson& object, const char* key) {
    static const StandInJson empty = StandInJson::array();
    auto it = object.find(key);
    return it == object.end() ? empty : *it;
}

inline bool validPhone(const std::string& phoneNo) {
    return phoneNo.size() == 11 && phoneNo[0] == '1' &&
           std::all_of(phoneNo.begin(), phoneNo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

inline double yuan(int64_t fen) {
    return static_cast<double>(fen) / 100.0;
}

inline double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator))
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

} // namespace StandInValues
