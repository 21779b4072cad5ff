// Curvana: plots functions and parametric curves.
#include "app/GraphForm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TGraphForm form;
    form.show();
    return application.exec();
}
