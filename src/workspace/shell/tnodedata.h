#pragma once
#include <QString>

// The unit row behind one node of the unit tree. The tree page owns every
// record and frees it when the tree is emptied.
class Tnodedata {
public:
    int depyr_id = 0;  // the unit row of the year; nodes find their parent by it
    int parent = 0;    // the parent unit row
    int dep_level = 0;
    QString d_type;    // "X", "Y", "C" college, "D" department, "B" or "G" class
    QString depyr_code;
    QString dep_code;
    QString dep_name;  // also the node's caption
    QString location;
    QString aa_flag;   // "2": a class that can be chosen
    QString s1_class;
};
