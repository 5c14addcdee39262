/*
 * Names root and the rotanik group as those who may change the teachers' files; callers embed it
 * mid-sentence.
 */
#include "desk/DeskRights.h"

namespace desk {

QString WhoMayChangeTheBanks()
{
    return QStringLiteral("адміністратор комп'ютера (root) і вчителі з групи rotanik (їх додає адміністратор: "
                          "sudo adduser ІМ'Я rotanik); у переносній папці програми — ті, хто має право "
                          "записувати в неї");
}

}  // namespace desk
