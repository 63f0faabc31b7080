/*
 * Gives the order screen its catalog keys, reading them from the deployment settings and falling
 * back on built-in numbers. A static initialiser seeds the settings at start-up, and the public
 * functions then go through one of two readers, one for a single key and one for a comma-separated
 * list. The values are looked up again at each call and not kept here. The names are built during
 * static initialisation, so the functions must not be called from another file's static
 * initialisers, which may run earlier.
 */
#include "service_orders/screens/ordem/ChavesOS.h"

#include "core/ChavesDaImplantacao.h"
#include "core/ChavesDosRelatorios.h"
#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"

#include <QStringList>

namespace exq::service_orders {

namespace {

// Setting name and built-in number stand in pairs, because the number is used twice: to seed the
// setting and as the answer when the setting cannot be read. Sharing one constant keeps the two
// uses equal.
const QString kTipoOSCreditoIntegral = QStringLiteral("OrdemServico/TipoOSCreditoIntegral");
constexpr int kTipoOSCreditoIntegralDoSistema = 6;
const QString kTipoOSInadimplente = QStringLiteral("OrdemServico/TipoOSInadimplente");
constexpr int kTipoOSInadimplenteDoSistema = 10;
const QString kTipoOSDispensa = QStringLiteral("OrdemServico/TipoOSDispensa");
constexpr int kTipoOSDispensaDoSistema = 12;
const QString kMotivosReduzida = QStringLiteral("OrdemServico/MotivosDispensaReduzida");
const QString kMotivosReduzidaDoSistema = QStringLiteral("27,28,30");
const QString kMotivosIntegral = QStringLiteral("OrdemServico/MotivosDispensaIntegral");
const QString kMotivosIntegralDoSistema = QStringLiteral("37");
// The component chooser's rows.
const QString kTipoOSParticular = QStringLiteral("OrdemServico/TipoOSParticular");
constexpr int kTipoOSParticularDoSistema = 5;
const QString kComponenteValor = QStringLiteral("OrdemServico/ComponenteValor");
constexpr int kComponenteValorDoSistema = 1405;
const QString kComponenteMeioValor = QStringLiteral("OrdemServico/ComponenteMeioValor");
constexpr int kComponenteMeioValorDoSistema = 1751;
const QString kCorpoPresente = QStringLiteral("OrdemServico/ComponentesCorpoPresente");
// 1751 is also the built-in number of ComponenteMeioValor. The two settings are read separately,
// so a deployment that numbers that row otherwise has to change both.
const QString kCorpoPresenteDoSistema = QStringLiteral("1751,1756,1761");
const QString kCerimonialEspecial = QStringLiteral("OrdemServico/ComponentesCerimonialEspecial");
const QString kCerimonialEspecialDoSistema = QStringLiteral("1763,1764,1767");
const QString kCerimonialAniversario = QStringLiteral("OrdemServico/ComponenteCerimonialAniversario");
constexpr int kCerimonialAniversarioDoSistema = 2275;
const QString kGrupoDescontoLivre = QStringLiteral("OrdemServico/GrupoDescontoLivre");
constexpr int kGrupoDescontoLivreDoSistema = 139;
// The save's rows.
const QString kParentescosSinistro = QStringLiteral("OrdemServico/ParentescosSinistro");
const QString kParentescosSinistroDoSistema = QStringLiteral("10020,3");
const QString kParametroLimites = QStringLiteral("OrdemServico/ParametroLimitesFalecimento");
constexpr int kParametroLimitesDoSistema = 9242;
const QString kCausaMorteMembro = QStringLiteral("OrdemServico/CausaMorteMembro");
constexpr int kCausaMorteMembroDoSistema = 1;
// The performed services.
const QString kServicoSemExecutante = QStringLiteral("OrdemServico/ServicoPrestadoSemExecutante");
constexpr int kServicoSemExecutanteDoSistema = 25;
const QString kScriptPosServico = QStringLiteral("OrdemServico/ScriptPosServico");
constexpr int kScriptPosServicoDoSistema = 1;
// The instalments' payment methods.
const QString kFormaAVista = QStringLiteral("OrdemServico/FormaPagamentoAVista");
constexpr int kFormaAVistaDoSistema = 15;
const QString kFormasRestritas = QStringLiteral("OrdemServico/FormasPagamentoRestritas");
const QString kFormasRestritasDoSistema = QStringLiteral("4,21,6");
// The debt agreements.
const QString kFormasBoletoAcordo = QStringLiteral("OrdemServico/FormasBoletoAcordo");
// Method 4 stands in the restricted methods' list too, and the two lists are independent settings:
// changing one does not touch the other.
const QString kFormasBoletoAcordoDoSistema = QStringLiteral("4,13,14");

// Runs the seeding while the program loads. Constants of one file are initialised from top to
// bottom, so this must stay below the names and lists it uses; moved above them, it would seed
// from strings not yet built. A new key needs its pair above, its line here and its function
// below.
const bool semeadoChavesOS = [] {
    exq::DeploymentSettings::seed(kTipoOSCreditoIntegral, kTipoOSCreditoIntegralDoSistema);
    exq::DeploymentSettings::seed(kTipoOSInadimplente, kTipoOSInadimplenteDoSistema);
    exq::DeploymentSettings::seed(kTipoOSDispensa, kTipoOSDispensaDoSistema);
    exq::DeploymentSettings::seed(kMotivosReduzida, kMotivosReduzidaDoSistema);
    exq::DeploymentSettings::seed(kMotivosIntegral, kMotivosIntegralDoSistema);
    exq::DeploymentSettings::seed(kTipoOSParticular, kTipoOSParticularDoSistema);
    exq::DeploymentSettings::seed(kComponenteValor, kComponenteValorDoSistema);
    exq::DeploymentSettings::seed(kComponenteMeioValor, kComponenteMeioValorDoSistema);
    exq::DeploymentSettings::seed(kCorpoPresente, kCorpoPresenteDoSistema);
    exq::DeploymentSettings::seed(kCerimonialEspecial, kCerimonialEspecialDoSistema);
    exq::DeploymentSettings::seed(kCerimonialAniversario, kCerimonialAniversarioDoSistema);
    exq::DeploymentSettings::seed(kGrupoDescontoLivre, kGrupoDescontoLivreDoSistema);
    exq::DeploymentSettings::seed(kParentescosSinistro, kParentescosSinistroDoSistema);
    exq::DeploymentSettings::seed(kParametroLimites, kParametroLimitesDoSistema);
    exq::DeploymentSettings::seed(kCausaMorteMembro, kCausaMorteMembroDoSistema);
    exq::DeploymentSettings::seed(kServicoSemExecutante, kServicoSemExecutanteDoSistema);
    exq::DeploymentSettings::seed(kScriptPosServico, kScriptPosServicoDoSistema);
    exq::DeploymentSettings::seed(kFormaAVista, kFormaAVistaDoSistema);
    exq::DeploymentSettings::seed(kFormasRestritas, kFormasRestritasDoSistema);
    exq::DeploymentSettings::seed(kFormasBoletoAcordo, kFormasBoletoAcordoDoSistema);
    // The value has no meaning of its own: it gives the lambda something to initialise, which is
    // what makes it run.
    return true;
}();

// Reads one key and answers the built-in number whenever the setting gives no whole number. For
// TipoOSDispensa a setting of "14" answers 14, while "abc" answers 12.
int chave(const QString& nome, int doSistema)
{
    // Without the session object or its deployment settings there is nothing to read, so the keys
    // still work with the built-in numbers.
    if (!Local || !Local->Implantacao)
        return doSistema;
    bool ok = false;
    const int valor = Local->Implantacao->value(nome).toInt(&ok);
    // The test is on the conversion, not on the value: a setting of 0 is a number and is answered
    // as 0, not replaced.
    return ok ? valor : doSistema;
}

// A list of keys separated by commas; a setting that holds none keeps the system's list.
QList<int> chaves(const QString& nome, const QString& doSistema)
{
    return exq::chavesDaImplantacao(nome, doSistema);
}

} // namespace

int TipoOSDoacao()
{
    // Kept by the kernel: the supervision's launch monitor reads it too.
    return exq::reports::TipoOSDoacao();
}

// ContratoOS uses this key in three ways: to sum the full credit in CalculaCredito, as the type
// chosen for a waiver past 30 days, and for the credit of a death that is not natural.
int TipoOSCreditoIntegral()
{
    return chave(kTipoOSCreditoIntegral, kTipoOSCreditoIntegralDoSistema);
}

int TipoOSInadimplente()
{
    return chave(kTipoOSInadimplente, kTipoOSInadimplenteDoSistema);
}

int TipoOSDispensa()
{
    return chave(kTipoOSDispensa, kTipoOSDispensaDoSistema);
}

QList<int> MotivosDispensaReduzida()
{
    return chaves(kMotivosReduzida, kMotivosReduzidaDoSistema);
}

// Kept apart from MotivosDispensaReduzida because ContratoOS asks about them at different moments:
// the reduced motives whenever a credit is calculated, these while the order type is being
// decided.
QList<int> MotivosDispensaIntegral()
{
    return chaves(kMotivosIntegral, kMotivosIntegralDoSistema);
}

int TipoOSParticular()
{
    return chave(kTipoOSParticular, kTipoOSParticularDoSistema);
}

int ComponenteValor()
{
    return chave(kComponenteValor, kComponenteValorDoSistema);
}

int ComponenteMeioValor()
{
    return chave(kComponenteMeioValor, kComponenteMeioValorDoSistema);
}

QList<int> ComponentesCorpoPresente()
{
    return chaves(kCorpoPresente, kCorpoPresenteDoSistema);
}

QList<int> ComponentesCerimonialEspecial()
{
    return chaves(kCerimonialEspecial, kCerimonialEspecialDoSistema);
}

int ComponenteCerimonialAniversario()
{
    return chave(kCerimonialAniversario, kCerimonialAniversarioDoSistema);
}

int GrupoDescontoLivre()
{
    return chave(kGrupoDescontoLivre, kGrupoDescontoLivreDoSistema);
}

QList<int> ParentescosSinistro()
{
    return chaves(kParentescosSinistro, kParentescosSinistroDoSistema);
}

int ParametroLimitesFalecimento()
{
    return chave(kParametroLimites, kParametroLimitesDoSistema);
}

int CausaMorteMembro()
{
    return chave(kCausaMorteMembro, kCausaMorteMembroDoSistema);
}

int ServicoPrestadoSemExecutante()
{
    return chave(kServicoSemExecutante, kServicoSemExecutanteDoSistema);
}

int ScriptPosServico()
{
    return chave(kScriptPosServico, kScriptPosServicoDoSistema);
}

int FormaPagamentoAVista()
{
    return chave(kFormaAVista, kFormaAVistaDoSistema);
}

QList<int> FormasPagamentoRestritas()
{
    return chaves(kFormasRestritas, kFormasRestritasDoSistema);
}

QList<int> FormasBoletoAcordo()
{
    return chaves(kFormasBoletoAcordo, kFormasBoletoAcordoDoSistema);
}

} // namespace exq::service_orders
