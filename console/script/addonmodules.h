#pragma once
// The five add-on functions and how the choosers tell that one is missing.
#include <QString>

struct AddOnModule
{
    int code; // FunctionCode of the add-on function
    const int *flag; // 1 while its overlay file is installed
    const char *offPicture; // the hidden picture holding its missing face
    const char *missingText; // the box shown when it is clicked while missing
    const char *missingTitle;
};

// The add-on of a FunctionCode, nullptr for the other functions.
const AddOnModule *AddOnModuleOf(int code);
// 1 unless the code is an add-on whose overlay file is missing.
int IsFunctionInstalled(int code);
// Shows the add-on's "not installed" box and returns true when the code is
// an add-on that is missing; false (no box) otherwise.
bool RefuseMissingAddOn(int code, class QWidget *parent);
