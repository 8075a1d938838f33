/* libFuzzer target for the workbook reader library alone: opens the input as a workbook and
 * reads every cell of every sheet. Built and run by run_freexl_fuzzer.sh; the crashing inputs it
 * found are kept beside it as fixtures. */
#include <freexl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/qvfreexlXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    const ssize_t written = write(fd, data, size);
    close(fd);
    if (written == (ssize_t)size) {
        const void* handle = NULL;
        if (freexl_open(path, &handle) == FREEXL_OK) {
            unsigned int sheets = 0;
            freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
            for (unsigned int s = 0; s < sheets && s < 64; ++s) {
                const char* name = NULL;
                unsigned int rows = 0;
                unsigned short columns = 0;
                freexl_get_worksheet_name(handle, (unsigned short)s, &name);
                if (freexl_select_active_worksheet(handle, (unsigned short)s) != FREEXL_OK ||
                    freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
                    continue;
                for (unsigned int r = 0; r < rows && r < 4096; ++r)
                    for (unsigned short c = 0; c < columns && c < 256; ++c) {
                        FreeXL_CellValue cell;
                        freexl_get_cell_value(handle, r, c, &cell);
                    }
            }
        }
        freexl_close(handle);
    }
    unlink(path);
    return 0;
}
