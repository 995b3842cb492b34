// Switching the ledger, account or description file in use: the candidates of the book folder
// and of the kind's four configured folders listed with "新規作成" (a new empty file) in front,
// the chosen file opened in place of the one in use, and with backups on the file given up put
// back to its backup on request and the file taken up backed up.
//
// The three commands are one operation over a table of the kinds' differences. The file given up
// is closed with every change on disk before any file is copied; a chosen file that can no
// longer be opened leaves the file in use as it was.
#pragma once

#include <string>
#include <vector>

namespace zumoka {

void switch_ledger_file();
void switch_account_file();
void switch_description_file();

enum class SwitchedFile { ledger, account, description };

// The files the list offers for a kind, in list order (without "新規作成"): at most 100 names
// that pass the kind's name test are collected from the book folder and then from its four
// folders (each entered from the one before, a folder that cannot be entered skipped), each
// name once; of those, the ones not in use whose content is the kind's table, at most 49,
// sorted. Full paths; the current directory is the same afterwards.
std::vector<std::string> list_switch_candidates(SwitchedFile kind);

}  // namespace zumoka
