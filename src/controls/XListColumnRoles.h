#pragma once
// What a grid's owner tells it about its columns. The grid gives no column a
// meaning of its own: by default every column is plain.
#include <QString>
#include <vector>

// How a checked column takes a typed value.
enum class XListValueKind {
    Decibel, // digits, rounded to the cell's step
    LowCut,  // digits or OFF, matched in the cell's low-cut table
};

struct XListColumnRoles {
    // A column whose typed values are checked and kept in each cell's range.
    struct Checked {
        int column = -1;
        XListValueKind kind = XListValueKind::Decibel;
        QString name; // what the check's messages call the column
    };
    // Columns whose header tips begin with a group name.
    struct HeaderGroup {
        int first = 0;
        int last = -1;
        QString prefix;
    };

    std::vector<Checked> checked;
    int editLockColumn = -1; // IsUnbalOutAttEditable() reads this column's edit flag
    std::vector<HeaderGroup> headerGroups;

    const Checked* checkOf(int column) const;
    QString headerPrefix(int column) const;
};
