/*
 * Splits a command's words into positional words and options, then lets the command demand an
 * option, default it or refuse unknown ones. Any malformed word, repeated option or missing
 * required value throws UsageError.
 */
#include "server/admin_arguments.h"

AdminArguments AdminArguments::parse(const QStringList &words)
{
    AdminArguments args;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (!word.startsWith(QLatin1String("--"))) {
            args.positional.append(word);
            continue;
        }
        QString name = word.mid(2);
        QString value;
        // "--data=x" splits at the first '='; "--data x" takes the next word whatever it is, so
        // ["--data", "--force"] gives data = "--force".
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        } else if (i + 1 < words.size()) {
            value = words.at(++i);
        } else {
            throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
        }
        // Checked after the value is taken, so both "--=x" and a lone "--" followed by a word are
        // refused here.
        if (name.isEmpty())
            throw UsageError(QStringLiteral("An option has no name."));
        if (args.options.contains(name))
            throw UsageError(QStringLiteral("The option --%1 is given twice.").arg(name));
        args.options.insert(name, value);
    }
    return args;
}

QString AdminArguments::required(const QString &option) const
{
    const QString value = options.value(option);
    // An option given with an empty value, as "--data=", counts as absent.
    if (value.isEmpty())
        throw UsageError(QStringLiteral("The option --%1 is required.").arg(option));
    return value;
}

QString AdminArguments::optional(const QString &option, const QString &fallback) const
{
    return options.value(option, fallback);
}

void AdminArguments::allowOnly(const QStringList &known) const
{
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (!known.contains(it.key()))
            throw UsageError(QStringLiteral("Unknown option --%1.").arg(it.key()));
    }
}
