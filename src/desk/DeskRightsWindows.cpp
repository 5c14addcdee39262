/*
 * Names the administrators and the RotanikTeachers group as those who may change the teachers'
 * files; callers embed it mid-sentence.
 */
#include "desk/DeskRights.h"

namespace desk {

QString WhoMayChangeTheBanks()
{
    return QStringLiteral("адміністратори комп'ютера і вчителі з групи RotanikTeachers (їх додає адміністратор: "
                          "net localgroup RotanikTeachers ІМ'Я /add); у папці програми з архіву — ті, хто має "
                          "право записувати в неї");
}

}  // namespace desk
