// VantrelFxClapCheck PATH.clap
// Loads a CLAP as a host would and says what it finds: the plug-in, its
// parameters, a second of noise through it, and its state saved and restored
// into a second instance. Exit 0 when all of that works, 1 otherwise.
#include "ClapHost.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: VantrelFxClapCheck PATH.clap" << std::endl;
        return 2;
    }
    try
    {
        const auto* descriptor = ClapPlugin::descriptor(argv[1]);
        if (descriptor == nullptr)
            throw std::runtime_error("not one plug-in in the factory");
        ClapPlugin plugin(argv[1], descriptor->id);

        juce::AudioBuffer<float> audio(2, 48000);
        juce::Random random(1);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample(channel, i, random.nextFloat() - 0.5f);
        const auto input = audio;
        plugin.render(audio, 48000.0, 512);
        // At its defaults the effect is all wet: the sound comes out changed.
        double difference = 0.0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                difference += std::abs(audio.getSample(channel, i) - input.getSample(channel, i));
        if (!std::isfinite(difference) || difference < 1.0)
            throw std::runtime_error("the sound came out unchanged or not finite");

        ClapPlugin restored(argv[1], descriptor->id);
        if (!restored.load(plugin.save()))
            throw std::runtime_error("state did not restore");

        std::cout << "CLAP " << descriptor->id << " (" << descriptor->name << " "
                  << descriptor->version << "): " << plugin.parameterCount()
                  << " parameters, processes, state restores" << std::endl;
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "VantrelFxClapCheck: " << e.what() << std::endl;
        return 1;
    }
}
