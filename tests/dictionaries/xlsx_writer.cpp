// xlsx_writer: writes a workbook for the import tests with libxlsxwriter.
// It runs as a program of its own because libxlsxwriter and QuaZip both
// carry minizip's zip functions, which cannot share one process.
//
//   xlsx_writer PATH shared|inline < rows
//
// One line per row, cells separated by tabs: "s" + text is a string cell,
// "n" + number a number cell, "f" + formula + "|" + cached value a formula
// cell, an empty field no cell. "inline" writes in constant-memory mode,
// whose strings are inline; "shared" puts them in the shared strings.

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xlsx_writer PATH shared|inline\n");
        return 2;
    }
    lxw_workbook_options options{};
    options.constant_memory = std::strcmp(argv[2], "inline") == 0 ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(argv[1], &options);
    if (!workbook)
        return 1;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    std::string line;
    lxw_row_t row = 0;
    while (std::getline(std::cin, line)) {
        lxw_col_t column = 0;
        std::size_t start = 0;
        while (start <= line.size()) {
            const std::size_t end = std::min(line.find('\t', start), line.size());
            const std::string cell = line.substr(start, end - start);
            if (!cell.empty()) {
                const std::string value = cell.substr(1);
                if (cell[0] == 's') {
                    worksheet_write_string(sheet, row, column, value.c_str(), nullptr);
                } else if (cell[0] == 'n') {
                    worksheet_write_number(sheet, row, column, std::strtod(value.c_str(), nullptr), nullptr);
                } else if (cell[0] == 'f') {
                    const std::size_t bar = value.rfind('|');
                    worksheet_write_formula_num(sheet, row, column, value.substr(0, bar).c_str(), nullptr,
                                                std::strtod(value.substr(bar + 1).c_str(), nullptr));
                }
            }
            start = end + 1;
            ++column;
        }
        ++row;
    }
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
