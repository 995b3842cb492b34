// Arbitrary bytes, and mutations of real books, as a ledger, account or description file: the
// file check and the opening of each of the three tables (header, layout, SQLite's page checks,
// every record read into memory with its texts converted and its numbers clamped) give a
// status and never crash; a file the check refuses is never opened; an opened table hands out
// records of its layout in every index, as many as it counts, in the same order both ways;
// and the file is never written to.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "book/data_model.h"
#include "book/record_store.h"
#include "scratch_folder.h"

namespace {

using namespace zumoka;

void check(bool condition) {
  if (!condition) std::abort();
}

// The book file under test, in the fuzz targets' scratch folder (in memory where the system
// has it). The store opens files by name through SQLite, so the file is a real one; it is
// written without any sync, as nothing needs it to survive.
class BookFile {
 public:
  BookFile() : path_(fuzzing::scratch_folder() + "/BOOK.95") {}
  void hold(std::string_view bytes) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) std::abort();
      done += static_cast<std::size_t>(put);
    }
    ::close(fd);
  }
  std::string bytes() const {
    std::string read;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return read;
    char block[8192];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) read.append(block, static_cast<std::size_t>(got));
    ::close(fd);
    return read;
  }
  bool journal_left() const { return ::access((path_ + "-journal").c_str(), F_OK) == 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A record as the layout promises it: one value per field, of the field's kind, texts padded
// to their widths, INTEGERs within 16 bits.
void check_record_shape(const Record& record, const TableLayout& layout) {
  check(record.size() == layout.fields.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    const FieldLayout& field = layout.fields[i];
    switch (field.kind) {
      case FieldKind::text:
        check(std::holds_alternative<std::string>(record[i]) &&
              std::get<std::string>(record[i]).size() == static_cast<std::size_t>(field.width));
        break;
      case FieldKind::integer:
        check(std::holds_alternative<std::int32_t>(record[i]));
        check(std::get<std::int32_t>(record[i]) >= -32768 && std::get<std::int32_t>(record[i]) <= 32767);
        break;
      case FieldKind::long_value: check(std::holds_alternative<std::int32_t>(record[i])); break;
      case FieldKind::long_group: check(std::holds_alternative<MonthGroup>(record[i])); break;
    }
  }
}

// Every index walked forward and backward: each record of the layout's shape, the count
// the table gives, and the backward walk the forward one reversed.
void walk_every_index(Table* table, const TableLayout& layout) {
  const int count = record_count(table);
  check(count >= 0);
  for (const IndexLayout& index : layout.indexes) {
    check(set_index(table, index.name));
    std::vector<Record> forward;
    Record record;
    for (move_first(table); !end_of_table(table); move_next(table)) {
      check(retrieve(table, record));
      check_record_shape(record, layout);
      forward.push_back(record);
      check(forward.size() <= static_cast<std::size_t>(count));
    }
    check(forward.size() == static_cast<std::size_t>(count));
    std::size_t back = forward.size();
    for (move_last(table); !end_of_table(table); move_previous(table)) {
      check(back > 0 && retrieve(table, record) && record == forward[--back]);
    }
    check(back == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static BookFile file;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  file.hold(bytes);
  for (const TableLayout* layout : {&ledger_table_layout(), &account_table_layout(), &description_table_layout()}) {
    const StoreStatus checked = check_table_file(file.path(), *layout);
    StoreStatus opened = StoreStatus::io_error;
    Table* table = open_table(file.path(), *layout, &opened);
    check((table != nullptr) == (opened == StoreStatus::ok));
    check(checked == StoreStatus::ok || table == nullptr);
    if (table != nullptr) {
      walk_every_index(table, *layout);
      close_table(table);
    }
  }
  check(file.bytes() == bytes);
  check(!file.journal_left());
  return 0;
}
